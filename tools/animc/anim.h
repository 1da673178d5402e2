#pragma once
// Animation sources -> animation files (CP437 text with escape sequences).
//
// Source: UTF-8, one line per output line.
//   % ...        at the start of a line: a comment
//   \e           ESC           \xHH   the byte HH
//   \\  \{  \%   the characters themselves
//   \            at the end of a line: the line goes on with the next source
//                line (no line end; the player ends each line with CR LF)
//   {h:Text}     the text in the display face, {i:Text} italic, {f:2+2} the
//                formula face: the loaded font's glyph codes, shown where the
//                attribute has bit 3 set (ESC[1m); a blank becomes glyph 00h
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace animc {

struct Fault {
  int line = 0;
  std::string message;
};

struct Result {
  std::string file;
  std::vector<Fault> errors;
  int lines = 0;
};

Result CompileAnimation(std::string_view source);

// Why the player could not take this line of an animation file (CP437, no
// line end), or nothing if it can: a sequence cut off by the line end, or a
// final byte that names no command.
std::optional<std::string> LineFault(std::string_view line);

// Codes of a text in the loaded font's faces; throws std::runtime_error for a
// character the face lacks.
std::string FaceCodes(char face, std::string_view utf8);

constexpr const char* kCommands = "ABCDHJmpsuw";

}  // namespace animc
