#pragma once
// The machine's timing, speaker and keyboard services as the reader calls
// them: milliseconds, tones in hertz, keys one byte at a time.

#include <cstdint>

void WaitMs(uint16_t ms);
// Tones of 18 Hz or less are ignored: the sound before goes on (docs/QUIRKS.md).
void ToneOn(uint16_t hz);
void ToneOff();
bool KeyWaiting();
// An extended key reads as two codes: 0, then its scan code.
uint8_t NextKey();
void SetBreakCheck(bool on);

struct KeyboardState {
  int PendingScanCode = -1;  // second half of an extended key, returned by the next NextKey
};
extern KeyboardState Keyboard;
