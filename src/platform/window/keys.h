#pragma once
// Keys as the BIOS keyboard buffer holds them: scan code << 8 | character, and
// character 0 for a key with no character (arrows, function keys, Alt+letter).

#include <cstdint>

#ifdef VELMORA_HAVE_SDL2
#include <SDL.h>

// The PC's scan code of a key, 0 when the PC keyboard has no such key.
uint8_t PcScanCode(SDL_Scancode key);
// The word of a key press that types no text of its own (Esc, Enter, arrows,
// Ctrl+letter ...); 0 when the key's text will follow as typed text, or the
// key means nothing to the BIOS (a lone Shift).
uint16_t BiosWordOfKey(SDL_Scancode key, uint16_t mod);
#endif

// The word of a typed character with the scan code of its key; 0 when CP437
// has no such character.
uint16_t BiosWordOfText(char32_t codePoint, uint8_t scan);
