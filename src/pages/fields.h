#pragma once
#include <cstdint>
#include <string_view>

// A number field of a data file (page link lines, reference headers):
// leading blanks (20h only) are skipped, then an optional "+" or "-", then
// decimal digits or "$" and hexadecimal digits (either case). Every remaining
// character must belong to the number; an empty field, a field of blanks, a
// sign or "$" with no digits, or any other character (a trailing blank too)
// reads as 0. Values that do not fit wrap to 16 bits, as the 16-bit integer
// conversion of the PC does: "$FFFF" reads -1, "40000" reads -25536.
int16_t ReadNumericField(std::string_view field);
