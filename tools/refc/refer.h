#pragma once
// The reference file: numbered notes, each a header "NNWWHH" and its lines.
#include <string>
#include <vector>

namespace refc {

constexpr int kMaxWidth = 76;  // the box and its shadow stay on the screen
constexpr int kMaxHeight = 22;
constexpr int kAdviceWidth = 60;  // what the writers aim at
constexpr int kAdviceHeight = 10;

struct Source {
  std::string name;  // for messages
  std::string text;  // UTF-8
};

struct Fault {
  std::string file;
  int line = 0;
  std::string message;
  std::string Text() const { return file + ":" + std::to_string(line) + ": " + message; }
};

struct Result {
  std::string file;  // "refer": CP437, CR LF
  std::vector<Fault> errors;
  std::vector<Fault> warnings;
  int entries = 0;
};

Result CompileRefer(const std::vector<Source>& sources);

// The header line of an entry, e.g. " 73005".
std::string HeaderLine(int number, int width, int height);

}  // namespace refc
