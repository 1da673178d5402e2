#pragma once
// velmora-check: finds what would make the reader stop or misbehave in a data directory.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace check {

struct Fault {
  std::string file;  // name inside the data directory
  int line = 0;
  std::string message;
  std::string Text() const { return file + ":" + std::to_string(line) + ": " + message; }
};

struct Report {
  std::vector<Fault> faults;    // sorted by file and line
  std::vector<Fault> warnings;  // what the reader survives but a reader of the page would miss
  int pages = 0, links = 0, pictures = 0, tunes = 0, animations = 0, notes = 0;
  std::string Summary() const;
};

// The pages the reader's topic map opens (UTF-8 names).
extern const std::vector<std::string> kMapPages;

// Lines as the reader reads a text file: CR ends a line and an LF right after
// it belongs to the line end; 1Ah ends the file.
std::vector<std::string> ReadLines(std::string_view bytes);

Report CheckData(const std::filesystem::path& dir);

}  // namespace check
