#include "page.h"

#include <cstdio>

namespace pagec {

std::string LinkLine(int line, const markup::Link& link) {
  char head[16];
  std::snprintf(head, sizeof head, "%4d%2d%2d%c", line, link.first, link.last, link.kind);
  return head + link.target;
}

Result CompilePage(std::string_view source) {
  Result r;
  std::string header, text;
  int sourceLine = 0;
  for (std::string_view line : markup::SplitLines(source)) {
    ++sourceLine;
    if (!line.empty() && line[0] == '%') continue;
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    try {
      markup::Line out = markup::CompileLine(line, true);
      if (out.columns > kMaxColumns)
        throw markup::Error("line is " + std::to_string(out.columns) + " columns wide (at most " +
                            std::to_string(kMaxColumns) + ")");
      if (static_cast<int>(out.bytes.size()) > kMaxStoredBytes)
        throw markup::Error("line is " + std::to_string(out.bytes.size()) +
                            " bytes with its style codes (the reader keeps " +
                            std::to_string(kMaxStoredBytes) + "; each link takes two)");
      ++r.lines;
      for (const markup::Link& l : out.links) {
        header += LinkLine(r.lines, l) + "\r\n";
        ++r.links;
      }
      text += out.bytes + "\r\n";
    } catch (const markup::Error& e) {
      r.errors.push_back({sourceLine, e.what()});
      ++r.lines;  // keep later line numbers true to the file
    }
  }
  if (r.lines > kMaxLines)
    r.errors.push_back({sourceLine, "page has " + std::to_string(r.lines) + " lines (at most " +
                                        std::to_string(kMaxLines) + ")"});
  if (r.links > kMaxLinks)
    r.errors.push_back({sourceLine, "page has " + std::to_string(r.links) + " links (at most " +
                                        std::to_string(kMaxLinks) + ")"});
  if (r.errors.empty()) r.file = header + "+++\r\n" + text;
  return r;
}

}  // namespace pagec
