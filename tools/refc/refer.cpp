#include "refer.h"

#include <cstdio>
#include <map>

#include "pagec/markup.h"
#include "pages/fields.h"

namespace refc {
namespace {

struct TextLine {
  std::string bytes;
  int sourceLine = 0;
};

struct Entry {
  int number = 0;
  std::string file;
  int sourceLine = 0;
  std::vector<TextLine> lines;
  int width = 0;
};

// "@12" -> 12; 0 when the rest is not a number 1-99.
int EntryNumber(std::string_view line) {
  line.remove_prefix(1);
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  if (line.empty() || line.size() > 2) return 0;
  int n = 0;
  for (char c : line) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

std::string HeaderLine(int number, int width, int height) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%2d%2d%2d", number, width, height);
  return buf;
}

Result CompileRefer(const std::vector<Source>& sources) {
  Result r;
  std::vector<Entry> entries;
  for (const Source& src : sources) {
    int lineNo = 0;
    Entry* current = nullptr;
    bool skipping = false;  // the text of a bad '@' line, already reported
    for (std::string_view line : markup::SplitLines(src.text)) {
      ++lineNo;
      if (!line.empty() && line[0] == '%') continue;
      while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
      if (!line.empty() && line[0] == '@') {
        int n = EntryNumber(line);
        if (n == 0) {
          r.errors.push_back({src.name, lineNo, "'" + std::string(line) + "' is not an entry number 1-99"});
          current = nullptr;
          skipping = true;
          continue;
        }
        skipping = false;
        entries.push_back({n, src.name, lineNo, {}, 0});
        current = &entries.back();
        continue;
      }
      if (!current) {
        if (!line.empty() && !skipping)
          r.errors.push_back({src.name, lineNo, "text before the first '@' entry"});
        continue;
      }
      try {
        markup::Line out = markup::CompileLine(line, false);
        current->lines.push_back({out.bytes, lineNo});
      } catch (const markup::Error& e) {
        r.errors.push_back({src.name, lineNo, e.what()});
        current->lines.push_back({"?", lineNo});  // keeps the entry its height; nothing is written
      }
    }
  }

  std::map<int, const Entry*> seen;
  for (Entry& e : entries) {
    while (!e.lines.empty() && e.lines.back().bytes.empty()) e.lines.pop_back();
    auto [it, fresh] = seen.emplace(e.number, &e);
    if (!fresh)
      r.errors.push_back({e.file, e.sourceLine,
                          "entry " + std::to_string(e.number) + " is already at " + it->second->file + ":" +
                              std::to_string(it->second->sourceLine)});
    for (const TextLine& t : e.lines) e.width = std::max(e.width, markup::VisibleColumns(t.bytes));
    int h = static_cast<int>(e.lines.size());
    std::string id = "entry " + std::to_string(e.number);
    if (h == 0) r.errors.push_back({e.file, e.sourceLine, id + " has no text"});
    if (h > kMaxHeight)
      r.errors.push_back(
          {e.file, e.sourceLine,
           id + " has " + std::to_string(h) + " lines (at most " + std::to_string(kMaxHeight) + ")"});
    else if (h > kAdviceHeight)
      r.warnings.push_back({e.file, e.sourceLine,
                            id + " has " + std::to_string(h) + " lines (aim at " +
                                std::to_string(kAdviceHeight) + " or fewer)"});
    for (const TextLine& t : e.lines) {
      int w = markup::VisibleColumns(t.bytes);
      if (w > kMaxWidth)
        r.errors.push_back({e.file, t.sourceLine,
                            "note line is " + std::to_string(w) + " columns wide (at most " +
                                std::to_string(kMaxWidth) + ")"});
      else if (w > kAdviceWidth)
        r.warnings.push_back({e.file, t.sourceLine,
                              "note line is " + std::to_string(w) + " columns wide (aim at " +
                                  std::to_string(kAdviceWidth) + " or fewer)"});
    }
  }

  // The reader finds an entry by reading from the top and taking the first
  // line whose two first positions read as its number, text lines included.
  for (size_t k = 0; k < entries.size(); ++k)
    for (size_t j = 0; j < k; ++j)
      for (const TextLine& t : entries[j].lines)
        if (ReadNumericField(std::string_view(t.bytes).substr(0, 2)) == entries[k].number)
          r.errors.push_back({entries[j].file, t.sourceLine,
                              "line reads as number " + std::to_string(entries[k].number) +
                                  ", so the reader would show it for entry " +
                                  std::to_string(entries[k].number) + " (" + entries[k].file + ":" +
                                  std::to_string(entries[k].sourceLine) + ")"});

  r.entries = static_cast<int>(entries.size());
  if (!r.errors.empty()) return r;
  for (const Entry& e : entries) {
    r.file += HeaderLine(e.number, e.width, static_cast<int>(e.lines.size())) + "\r\n";
    for (const TextLine& t : e.lines) r.file += t.bytes + "\r\n";
  }
  return r;
}

}  // namespace refc
