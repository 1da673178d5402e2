#pragma once
// Melodies in note names -> tone files: one 16-bit little-endian frequency per step.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tonec {

struct Fault {
  int line = 0;
  std::string message;
};

// "A4" -> 440, "C#5" -> 554, "Bb3" -> 233, "R" -> 0 (a rest: the player
// keeps the sounding tone, or silence before the first). Equal temperament,
// A4 = 440 Hz, rounded to the nearest hertz. Returns -1 for a bad name.
int NoteFrequency(std::string_view name);

struct Result {
  std::string file;  // the tone file
  std::vector<Fault> errors;
  std::vector<Fault> warnings;  // equal neighbouring notes, which merge
  int steps = 0;
};

// Source: pairs "NOTE LENGTH" separated by blanks, lengths in steps;
// '|' bar lines are skipped; '%' starts a comment that runs to the line end.
Result CompileTune(std::string_view source);

}  // namespace tonec
