#pragma once
#include <cstdint>
struct Quotation {
  int lineCount;
  const char* lines[7];
};                                          // lines are CP437 byte strings
extern const Quotation QuotationTable[15];  // entries 0..14
extern const uint8_t QuoteAlphabet[39];
