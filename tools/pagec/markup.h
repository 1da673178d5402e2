#pragma once
// The markup shared by page sources and reference notes: style tags, links
// and escapes, turned into the CP437 bytes the reader draws.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace markup {

// Style codes as the reader's style tables take them.
constexpr char kStylePlain = 0x02;    // style 1, ROM font
constexpr char kStyleItalic = 0x03;   // style 2, the loaded font at the same codes
constexpr char kStyleHeading = 0x04;  // style 3, display face
constexpr char kStyleFormula = 0x05;  // style 4, formula face
constexpr char kStyleLink = 0x06;     // style 5, the underlined link face

struct Link {
  int first = 0;  // screen column of the first cell, from 1
  int last = 0;   // screen column of the last cell
  char kind = 0;
  std::string target;  // CP437
};

struct Line {
  std::string bytes;  // CP437 with style codes
  int columns = 0;    // cells the line takes on screen
  std::vector<Link> links;
};

// A fault in one source line; the caller adds the file and line number.
struct Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Diagnostic {
  int line = 0;
  std::string message;
};

// Formats "file:line: message".
std::string Format(std::string_view file, const Diagnostic& d);

// Compiles one source line. Links are refused unless allowLinks; each link's
// words are written in the link face, then the style around the link resumes.
// Throws Error for the first fault of the line.
Line CompileLine(std::string_view utf8, bool allowLinks);

// Whether the italic face (style 2) has a glyph for this CP437 byte.
bool HasItalicGlyph(unsigned char cp437);

// Cells a CP437 text with style codes takes on screen.
int VisibleColumns(std::string_view cp437);

// Splits a source into lines, dropping a CR before each LF.
std::vector<std::string_view> SplitLines(std::string_view text);

}  // namespace markup
