#pragma once
// Glyph sources -> the reader's 4096-byte screen font.
//
// A source is a text file of directives, one per line; ';' starts a comment.
//
//   slant S0 S1 ... S15   per-scan-line shift (pixels to the right, -3..3) used by
//                         the italic directives that follow it
//   italic XX[-YY] [from ZZ]
//                         ROM glyph ZZ (default XX) sheared by the slant into XX
//   bold XX[-YY] [from ZZ]
//                         ROM glyph ZZ widened by one pixel to the right into XX
//   underline XX[-YY] [from ZZ]
//                         ROM glyph ZZ with a full-width line on scan line 13
//   glyph XX [name]       a drawing: exactly 16 rows of 8 '#' (set) or '.' follow
//
// Positions are two hex digits. Files are read in name order and directives in
// file order, so a later directive replaces an earlier one at the same position,
// with two limits: a drawing is final (drawing it twice, or deriving over it, is
// refused), and a derived glyph that pushed pixels out of its cell must be
// replaced by a drawing, since the cell would show it cut.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace fontb {

using Glyph = std::array<uint8_t, 16>;  // scan lines top first, bit 7 leftmost
using Font = std::array<Glyph, 256>;
using Slant = std::array<int, 16>;

// Rows 2-4 of the cap height lean two pixels, the x-height one, the descenders
// lean back one: about 12 degrees on the VGA's tall pixels.
constexpr Slant kDefaultSlant = {2, 2, 2, 2, 2, 1, 1, 1, 1, 0, 0, 0, 0, -1, -1, -1};

struct SourceFile {
  std::string name;  // as it appears in messages
  std::string text;
};

struct SourceError {
  std::string file;
  int line = 0;
  std::string message;
};

std::string FormatError(const SourceError& error);  // "file:line: message"

struct BuildResult {
  Font font{};
  std::vector<SourceError> errors;
  bool Ok() const { return errors.empty(); }
};

// The *.glyphs files of a directory, in name order (which decides what "later"
// means); false with a message in error when the directory cannot be read.
bool ReadSourceDir(const std::string& dir, std::vector<SourceFile>& files, std::string& error);

// The ROM font gives the derivations their source glyphs (256 x 16 bytes).
BuildResult BuildFont(const std::vector<SourceFile>& files, const uint8_t* rom);

// Derivations; lost counts the set pixels that fell out of the 8 columns.
Glyph Italic(const Glyph& source, const Slant& slant, int& lost);
Glyph Bold(const Glyph& source, int& lost);
// The ROM's underscore row: under the baseline, across the descenders.
constexpr int kUnderlineRow = 13;
Glyph Underlined(const Glyph& source);

Glyph RomGlyph(const uint8_t* rom, int code);
std::vector<uint8_t> FontBytes(const Font& font);  // glyph n at offset 16 n

}  // namespace fontb
