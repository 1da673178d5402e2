#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "markup.h"

namespace pagec {

constexpr int kMaxColumns = 79;      // column 80 is the scroll bar
constexpr int kMaxStoredBytes = 80;  // the page store cuts longer lines
constexpr int kMaxLines = 1217;
constexpr int kMaxLinks = 100;

struct Result {
  std::string file;  // the page file: CP437, CR LF
  std::vector<markup::Diagnostic> errors;
  int lines = 0;
  int links = 0;
};

// Compiles a page source (UTF-8 markup) into a page file.
Result CompilePage(std::string_view source);

// One link line of the header, e.g. "   3 512tvlmr".
std::string LinkLine(int line, const markup::Link& link);

}  // namespace pagec
