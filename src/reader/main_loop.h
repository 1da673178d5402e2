#pragma once
// The reader's main loop and the flags it shares with the menus.

#include <cstdint>

extern uint8_t QuitFlag;    // set by "Lopeta"; the loop ends after the pass
extern uint8_t RedrawFlag;  // set when the map opened a page; the next pass redraws
extern uint8_t LastKey;     // the last key code read; 27 (ESC) ends the loop

// Draws the page and runs passes until QuitFlag is set or ESC was read.
void RunReader();

// The top line that a thumb let go on this row stands for.
int16_t TopLineForThumbRow(int row, int lineCount);

// Fresh reader state for tests: flags, menus.
void ResetReaderState();
