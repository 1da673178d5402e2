/*
 * Pins down how ReadNumericField turns text into a signed 16-bit number, with 0 as the answer for
 * a malformed field.
 */
#include "pages/fields.h"

#include <gtest/gtest.h>

namespace {

struct FieldCase {
  const char* field;
  int16_t value;
};

TEST(NumericField, RightAlignedNumbersAndEverythingElseZero) {
  // Blanks may lead but not trail, and a sign must touch the digits or the $ that marks
  // hexadecimal.
  const FieldCase cases[] = {
      {"  12", 12}, {"0012", 12}, {"12  ", 0}, {"1 2", 0},    {"", 0},   {"    ", 0},
      {"   3", 3},  {"3   ", 0},  {" +7", 7},  {" -7", -7},   {"+", 0},  {"-", 0},
      {"$", 0},     {"$1F", 31},  {"$1f", 31}, {"-$10", -16}, {"$G", 0}, {"1F", 0},
      {"\t12", 0},  {"+ 1", 0},   {"--1", 0},  {"1.0", 0},    {"0", 0},  {" 005", 5},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadNumericField(c.field), c.value) << '"' << c.field << '"';
}

TEST(NumericField, OverflowWrapsToSixteenBits) {
  // Only the low 16 bits count, read as signed: 40000 - 65536 = -25536, and $10001 = 65537 leaves
  // 1.
  const FieldCase cases[] = {
      {"32767", 32767}, {"32768", -32768}, {"40000", -25536},  {"65536", 0},
      {"$FFFF", -1},    {"$10001", 1},     {"-32768", -32768}, {"-40000", 25536},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadNumericField(c.field), c.value) << c.field;
}

}  // namespace
