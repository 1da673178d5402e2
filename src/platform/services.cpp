#include "platform/services.h"

#include "platform/machine.h"

KeyboardState Keyboard;

void WaitMs(uint16_t ms) { PC.WaitMs(ms); }

void ToneOn(uint16_t hz) {
  if (hz <= 18) return;  // kept on purpose: docs/QUIRKS.md
  PC.SpeakerOn(kPitHz / hz);
}

void ToneOff() { PC.SpeakerOff(); }

bool KeyWaiting() { return Keyboard.PendingScanCode >= 0 || PC.KeyAvailable(); }

uint8_t NextKey() {
  if (Keyboard.PendingScanCode >= 0) {
    uint8_t scan = uint8_t(Keyboard.PendingScanCode);
    Keyboard.PendingScanCode = -1;
    return scan;
  }
  uint16_t word = PC.ReadKey();
  uint8_t ch = uint8_t(word & 0xFF);
  if (ch == 0) Keyboard.PendingScanCode = word >> 8;
  return ch;
}

void SetBreakCheck(bool on) { PC.breakCheck = on; }
