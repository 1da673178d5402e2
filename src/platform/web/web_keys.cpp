#include "platform/web/web_keys.h"

#include "platform/cp437.h"

namespace {

struct NamedKey {
  std::string_view name;
  uint16_t word;
};

// Keys without a character of their own, and the few control characters.
constexpr NamedKey kNamed[] = {
    {"Escape", 0x011B},  {"Enter", 0x1C0D},     {"Backspace", 0x0E08}, {"Tab", 0x0F09},
    {"ArrowUp", 0x4800}, {"ArrowDown", 0x5000}, {"ArrowLeft", 0x4B00}, {"ArrowRight", 0x4D00},
    {"PageUp", 0x4900},  {"PageDown", 0x5100},  {"Home", 0x4700},      {"End", 0x4F00},
    {"Insert", 0x5200},  {"Delete", 0x5300},    {"F1", 0x3B00},        {"F2", 0x3C00},
    {"F3", 0x3D00},      {"F4", 0x3E00},        {"F5", 0x3F00},        {"F6", 0x4000},
    {"F7", 0x4100},      {"F8", 0x4200},        {"F9", 0x4300},        {"F10", 0x4400},
};

// Scan codes of the letter keys, a to z.
constexpr uint8_t kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                     0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                     0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

char32_t SingleCodePoint(std::string_view s) {
  auto u = [&](size_t i) { return char32_t(uint8_t(s[i])); };
  if (s.size() == 1 && u(0) < 0x80) return u(0);
  if (s.size() == 2 && (u(0) & 0xE0) == 0xC0) return (u(0) & 0x1F) << 6 | (u(1) & 0x3F);
  if (s.size() == 3 && (u(0) & 0xF0) == 0xE0) return (u(0) & 0x0F) << 12 | (u(1) & 0x3F) << 6 | (u(2) & 0x3F);
  return 0;
}

}  // namespace

uint16_t WebKeyWord(std::string_view key, int mods) {
  for (const NamedKey& k : kNamed)
    if (k.name == key) return (key == "Tab" && (mods & kKeyShift)) ? uint16_t(k.word & 0xFF00) : k.word;
  char32_t cp = SingleCodePoint(key);
  if (cp == 0) return 0;
  char32_t lower = cp >= 'A' && cp <= 'Z' ? cp + 32 : cp;
  uint8_t scan = lower >= 'a' && lower <= 'z' ? kLetterScan[lower - 'a'] : 0;
  if (scan && (mods & kKeyAlt)) return uint16_t(scan << 8);
  if (scan && (mods & kKeyCtrl)) return uint16_t(scan << 8 | (lower - 'a' + 1));
  if (mods & (kKeyCtrl | kKeyAlt)) return 0;
  int c = CodePointToCp437(cp);
  return c > 0 ? uint16_t(scan << 8 | c) : 0;
}
