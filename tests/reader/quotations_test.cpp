#include "reader/quotations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace {

constexpr int kBoxWidth = 69;  // inside of the quotation box

bool InAlphabet(uint8_t c) {
  return std::find(std::begin(QuoteAlphabet), std::end(QuoteAlphabet), c) != std::end(QuoteAlphabet);
}

// Every rule the reveal and the box rely on, for every entry: a wrong
// character would never settle, a long line would wrap, a full-width last
// line would scroll the box, and a missing line would read a null pointer.
TEST(QuotationTable, EveryEntryFitsTheBoxAndTheAlphabet) {
  const int expectedLines[15] = {2, 2, 2, 5, 1, 3, 2, 5, 3, 2, 6, 2, 5, 7, 5};
  int total = 0;
  int fullWidth = 0;
  size_t shortest = 1000;

  for (int k = 0; k < 15; ++k) {
    SCOPED_TRACE("entry " + std::to_string(k));
    const Quotation& q = QuotationTable[k];
    ASSERT_EQ(q.lineCount, expectedLines[k]);
    total += q.lineCount;
    for (int i = q.lineCount; i < 7; ++i) EXPECT_EQ(q.lines[i], nullptr) << "unused slot " << i;

    for (int i = 0; i < q.lineCount; ++i) {
      SCOPED_TRACE("line " + std::to_string(i + 1));
      ASSERT_NE(q.lines[i], nullptr);
      const std::string line = q.lines[i];
      EXPECT_LE(line.size(), size_t(kBoxWidth));
      shortest = std::min(shortest, line.size());
      if (line.size() == size_t(kBoxWidth)) ++fullWidth;
      EXPECT_NE(line.find_first_not_of(' '), std::string::npos) << "blank line";
      for (unsigned char c : line) {
        EXPECT_FALSE(std::isdigit(c)) << "digit " << c;
        EXPECT_TRUE(c == ' ' || InAlphabet(c)) << "byte " << int(c) << " outside the alphabet";
      }
    }

    const std::string last = q.lines[q.lineCount - 1];
    EXPECT_NE(last.size(), size_t(kBoxWidth)) << "a full last line scrolls the box";
    const std::string trimmed = last.substr(0, last.find_last_not_of(' ') + 1);
    const size_t open = trimmed.rfind('(');
    if (k == 4) {
      EXPECT_EQ(open, std::string::npos) << "the proverb has no attribution";
      EXPECT_EQ(trimmed.find(')'), std::string::npos);
    } else {
      ASSERT_NE(open, std::string::npos) << "no attribution";
      EXPECT_EQ(trimmed.back(), ')');
      EXPECT_GT(trimmed.size() - open, 3u) << "empty attribution";
      EXPECT_EQ(trimmed.find(')'), trimmed.size() - 1) << "attribution not at the end";
    }
  }

  EXPECT_EQ(total, 52);
  EXPECT_EQ(fullWidth, 2);
  EXPECT_EQ(shortest, 39u);
}

TEST(QuoteAlphabet, HasTheFixedOrder) {
  const char* const punctuation = "\"(),.?;-:!";
  for (int i = 0; i < 26; ++i) EXPECT_EQ(QuoteAlphabet[i], 'A' + i) << "index " << i;
  EXPECT_EQ(QuoteAlphabet[26], 0x8F);  // Å
  EXPECT_EQ(QuoteAlphabet[27], 0x8E);  // Ä
  EXPECT_EQ(QuoteAlphabet[28], 0x99);  // Ö
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(QuoteAlphabet[29 + i], uint8_t(punctuation[i])) << "index " << 29 + i;
}

}  // namespace
