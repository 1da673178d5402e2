#include "pages/fields.h"

// The 16-bit wrap is kept on purpose (docs/QUIRKS.md).
int16_t ReadNumericField(std::string_view field) {
  size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
    negative = field[i] == '-';
    ++i;
  }
  unsigned base = 10;
  if (i < field.size() && field[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == field.size()) return 0;  // nothing, or a sign or "$" without digits
  uint16_t value = 0;               // unsigned, so overflow wraps modulo 2^16
  for (; i < field.size(); ++i) {
    const char c = field[i];
    unsigned digit;
    if (c >= '0' && c <= '9')
      digit = unsigned(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = unsigned(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = unsigned(c - 'A' + 10);
    else
      return 0;
    value = uint16_t(value * base + digit);
  }
  if (negative) value = uint16_t(0u - value);
  return int16_t(value);
}
