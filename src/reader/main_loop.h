#pragma once
// The reader's main loop and the flags it shares with the menus.

#include <cstdint>

struct ReaderState {
  uint8_t QuitFlag = 0;           // set by "Lopeta"; the loop ends after the pass
  uint8_t RedrawFlag = 0;         // set when the map opened a page; the next pass redraws
  uint8_t LastKey = 0xFF;         // the last key code read; 27 (ESC) ends the loop
  int16_t CurrentBrowseItem = 1;  // the Browse item chosen last, drawn highlighted
};
extern ReaderState Reader;
// The reader's names for them.
inline uint8_t& QuitFlag = Reader.QuitFlag;
inline uint8_t& RedrawFlag = Reader.RedrawFlag;
inline uint8_t& LastKey = Reader.LastKey;
inline int16_t& CurrentBrowseItem = Reader.CurrentBrowseItem;

// Draws the page and runs passes until QuitFlag is set or ESC was read.
void RunReader();

// The top line that a thumb let go on this row stands for.
int16_t TopLineForThumbRow(int row, int lineCount);

// Fresh reader state for tests: flags, menus.
void ResetReaderState();
