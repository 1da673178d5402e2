#pragma once
// A browser key press (KeyboardEvent.key and its modifiers) as the BIOS
// keyboard buffer holds it: scan code << 8 | character; 0 for a key the BIOS
// has no word for, which the page then leaves to the browser.

#include <cstdint>
#include <string_view>

constexpr int kKeyShift = 1, kKeyCtrl = 2, kKeyAlt = 4;

uint16_t WebKeyWord(std::string_view key, int modifiers);
