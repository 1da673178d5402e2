/*
 * Builds a 256-character font of 8x16 glyphs from text sources, which either draw a glyph row by
 * row or derive it from a ROM font. ReadSourceDir loads the sources in path order, and BuildFont
 * feeds them to one Builder, whose font, origins and errors carry over from file to file. A
 * directive that fails records an error and reading goes on, so one run can report many mistakes.
 * Lost pixels are judged only in Finish, after the last file, because a later directive may still
 * replace the glyph.
 */
#include "fontsource.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string_view>

namespace fontb {
namespace {

std::string Hex(int code) {
  char buffer[3];
  std::snprintf(buffer, sizeof buffer, "%02X", code & 0xFF);
  return buffer;
}

// Exactly two digits are accepted, so a result is from 0 to 255 and can index the font and origin
// tables directly. "4A" gives 4 * 16 + 10 = 74.
std::optional<int> ParseHex(std::string_view token) {
  if (token.size() != 2) return std::nullopt;
  int value = 0;
  for (char c : token) {
    value *= 16;
    if (c >= '0' && c <= '9')
      value += c - '0';
    else if (c >= 'A' && c <= 'F')
      value += c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
      value += c - 'a' + 10;
    else
      return std::nullopt;
  }
  return value;
}

std::vector<std::string> Split(std::string_view line) {
  std::vector<std::string> tokens;
  std::istringstream in{std::string(line)};
  for (std::string token; in >> token;) tokens.push_back(token);
  return tokens;
}

// Applied to directive lines only. Drawing reads its rows raw, so a row followed by a comment is
// not 8 characters long and is an error.
std::string_view StripComment(std::string_view line) {
  auto semicolon = line.find(';');
  if (semicolon != std::string_view::npos) line = line.substr(0, semicolon);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
    line.remove_suffix(1);
  return line;
}

bool IsBlankLine(std::string_view line) {
  return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

// Where each position's glyph came from, for the override rules and messages.
struct Origin {
  // A derived glyph may be replaced by a later derivation or drawing; a drawn one by neither.
  enum Kind { kNone, kDerived, kDrawn } kind = kNone;
  std::string file;
  int line = 0;
  std::string how;  // "italic", "bold" or "underline"
  int lost = 0;
};

class Builder {
 public:
  explicit Builder(const uint8_t* rom) : rom_(rom) {}

  void Read(const SourceFile& source) {
    file_ = &source;
    // A slant directive holds only to the end of its own file, so the order of files does not
    // change how an italic looks.
    slant_ = kDefaultSlant;
    lines_.clear();
    std::string_view text = source.text;
    while (!text.empty()) {
      auto end = text.find('\n');
      // These are views into source.text, which must stay alive and unchanged while the file is
      // being read.
      lines_.push_back(text.substr(0, end));
      text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
    for (next_ = 0; next_ < lines_.size();) {
      // next_ moves on before the directive runs, because Drawing takes its rows from the same
      // cursor and leaves it on the first line it did not use.
      size_t index = next_++;
      Directive(index + 1, StripComment(lines_[index]));
    }
  }

  // Call once, after the last Read, since the result is moved out. The font is filled in even when
  // there are errors.
  BuildResult Finish() {
    for (int code = 0; code < 256; ++code) {
      const Origin& origin = origins_[code];
      if (origin.kind == Origin::kDerived && origin.lost > 0)
        Error(origin.file, origin.line,
              origin.how + " of " + Hex(code) + " pushes " + std::to_string(origin.lost) +
                  " pixel(s) out of the cell; draw " + Hex(code) + " instead");
    }
    result_.font = font_;
    return std::move(result_);
  }

 private:
  void Error(const std::string& file, int line, std::string message) {
    result_.errors.push_back({file, line, std::move(message)});
  }
  void Error(int line, std::string message) { Error(file_->name, line, std::move(message)); }

  void Directive(int line, std::string_view text) {
    auto tokens = Split(text);
    if (tokens.empty()) return;
    const std::string& word = tokens[0];
    if (word == "glyph")
      Drawing(line, tokens);
    else if (word == "italic" || word == "bold" || word == "underline")
      Derivation(line, tokens);
    else if (word == "slant")
      SetSlant(line, tokens);
    else if (word[0] == '#' || word[0] == '.')
      Error(line, "glyph row outside a glyph");
    else
      Error(line, "unknown directive '" + word + "'");
  }

  void SetSlant(int line, const std::vector<std::string>& tokens) {
    if (tokens.size() != 17) {
      Error(line, "slant needs 16 shifts, one per scan line");
      return;
    }
    // Filled apart from slant_, so a bad shift leaves the slant in force as it was.
    Slant slant{};
    for (int row = 0; row < 16; ++row) {
      const std::string& token = tokens[row + 1];
      int value = 0;
      if (token == "0" || token == "1" || token == "2" || token == "3")
        value = token[0] - '0';
      else if (token == "-1" || token == "-2" || token == "-3")
        value = -(token[1] - '0');
      else {
        Error(line, "slant shift '" + token + "' is not a whole number from -3 to 3");
        return;
      }
      slant[row] = value;
    }
    slant_ = slant;
  }

  // italic|bold|underline XX[-YY] [from ZZ]
  void Derivation(int line, const std::vector<std::string>& tokens) {
    const std::string& how = tokens[0];
    if (tokens.size() != 2 && tokens.size() != 4) {
      Error(line, how + " takes a position or range and an optional 'from XX'");
      return;
    }
    std::string_view range = tokens[1];
    auto dash = range.find('-');
    auto first = ParseHex(range.substr(0, dash));
    // Without a dash the range is a single position, and the same parse result serves as both
    // ends.
    auto last = dash == std::string_view::npos ? first : ParseHex(range.substr(dash + 1));
    if (!first || !last) {
      Error(line, "'" + tokens[1] + "' is not a position (XX) or range (XX-YY) in hex");
      return;
    }
    if (*last < *first) {
      Error(line, "range " + tokens[1] + " runs backwards");
      return;
    }
    int source = *first;
    if (tokens.size() == 4) {
      auto from = ParseHex(tokens[3]);
      if (tokens[2] != "from" || !from) {
        Error(line, "expected 'from XX' after the position");
        return;
      }
      source = *from;
      // Keeps the ROM reads inside the table. For 80-9A the distance is 1A: from 61 ends at 7B,
      // but from F0 would end at 10A.
      if (source + (*last - *first) > 0xFF) {
        Error(line, "source range from " + tokens[3] + " runs past FF");
        return;
      }
    }
    for (int code = *first; code <= *last; ++code) {
      Origin& origin = origins_[code];
      if (origin.kind == Origin::kDrawn) {
        Error(line, how + " over " + Hex(code) + ", drawn at " + origin.file + ":" +
                        std::to_string(origin.line) + "; a drawing is final");
        // Only this position is skipped; the rest of the range is still derived.
        continue;
      }
      int lost = 0;
      // The source is the ROM glyph, not font_[code], so derivations do not add up: bold and then
      // italic on one position leaves just the italic.
      Glyph rom = RomGlyph(rom_, source + (code - *first));
      font_[code] = how == "italic" ? Italic(rom, slant_, lost)
                    : how == "bold" ? Bold(rom, lost)
                                    : Underlined(rom);
      // Overwriting the origin also drops the pixel loss of an earlier derivation, so Finish
      // reports only the one that stands.
      origin = {Origin::kDerived, file_->name, line, how, lost};
    }
  }

  // glyph XX [name], then 16 rows. A short block is reported and whatever ended
  // it is read again as a directive.
  void Drawing(int line, const std::vector<std::string>& tokens) {
    int code = tokens.size() >= 2 ? ParseHex(tokens[1]).value_or(-1) : -1;
    // Reading goes on after a bad position so that the rows are consumed and do not each become a
    // "glyph row outside a glyph" error.
    if (code < 0) Error(line, "glyph needs a position in hex (XX)");
    Glyph glyph{};
    int rows = 0;
    bool rowsOk = true;
    while (rows < 16 && next_ < lines_.size()) {
      std::string_view row = lines_[next_];
      while (!row.empty() && (row.back() == '\r' || row.back() == ' ' || row.back() == '\t'))
        row.remove_suffix(1);
      // Leaves before next_ moves, so the line that ended the block goes back to Read. A blank
      // line or a comment line also ends it.
      if (row.empty() || (row[0] != '#' && row[0] != '.')) break;
      ++next_;
      uint8_t bits = 0;
      bool good = row.size() == 8;
      for (size_t i = 0; good && i < 8; ++i) {
        if (row[i] == '#')
          bits |= 0x80 >> i;
        else if (row[i] != '.')
          good = false;
      }
      if (!good) {
        // next_ has already moved past the row, so its zero-based index plus one is here the row's
        // line number.
        Error(static_cast<int>(next_), "glyph row must be 8 of '#' and '.'");
        rowsOk = false;
      }
      // A malformed row is counted too, or the block would also be reported as too short.
      glyph[rows++] = bits;
    }
    if (rows < 16) {
      Error(line, "glyph has " + std::to_string(rows) + " rows; it needs 16");
      return;
    }
    if (next_ < lines_.size() && !IsBlankLine(lines_[next_]) &&
        (lines_[next_][0] == '#' || lines_[next_][0] == '.')) {
      Error(line, "glyph has more than 16 rows");
      // Skips the surplus rows so that they give one error together; the glyph is not stored.
      while (next_ < lines_.size() && !lines_[next_].empty() &&
             (lines_[next_][0] == '#' || lines_[next_][0] == '.'))
        ++next_;
      return;
    }
    if (code < 0 || !rowsOk) return;
    Origin& origin = origins_[code];
    // The first drawing stays. Drawing over a derived glyph is allowed and clears its loss, which
    // is the remedy Finish suggests.
    if (origin.kind == Origin::kDrawn) {
      Error(line,
            "glyph " + Hex(code) + " is already drawn at " + origin.file + ":" + std::to_string(origin.line));
      return;
    }
    font_[code] = glyph;
    origin = {Origin::kDrawn, file_->name, line, "glyph", 0};
  }

  const uint8_t* rom_;
  const SourceFile* file_ = nullptr;
  std::vector<std::string_view> lines_;
  size_t next_ = 0;
  Slant slant_ = kDefaultSlant;
  // Positions that no source sets stay all zero, which is a blank cell.
  Font font_{};
  std::array<Origin, 256> origins_{};
  BuildResult result_;
};

}  // namespace

std::string FormatError(const SourceError& error) {
  return error.file + ":" + std::to_string(error.line) + ": " + error.message;
}

// rom holds 16 bytes for each character, top row first, so it needs 4096 bytes, and code must be
// from 0 to 255.
Glyph RomGlyph(const uint8_t* rom, int code) {
  Glyph glyph{};
  for (int row = 0; row < 16; ++row) glyph[row] = rom[code * 16 + row];
  return glyph;
}

Glyph Italic(const Glyph& source, const Slant& slant, int& lost) {
  Glyph out{};
  lost = 0;
  for (int row = 0; row < 16; ++row) {
    // The row sits in bits 8-15, so pixels shifted out land in bits 0-7 or above 15 and can be
    // counted. Row 03 with shift 1 goes from 0300 to 0180: the result is 01 and one pixel is lost.
    unsigned wide = static_cast<unsigned>(source[row]) << 8;  // room on both sides
    int shift = slant[row];
    // A positive shift moves the row right and a negative one left; the sign is split because
    // shifting by a negative count is undefined.
    wide = shift >= 0 ? wide >> shift : wide << -shift;
    out[row] = static_cast<uint8_t>(wide >> 8);
    lost += std::popcount(wide & ~0xFF00u);
  }
  return out;
}

Glyph Bold(const Glyph& source, int& lost) {
  Glyph out{};
  lost = 0;
  for (int row = 0; row < 16; ++row) {
    out[row] = static_cast<uint8_t>(source[row] | source[row] >> 1);
    // The shifted copy of the rightmost pixel would fall outside the cell. Row 18 becomes 1C and
    // loses nothing; row 01 loses one.
    lost += source[row] & 1;
  }
  return out;
}

Glyph Underlined(const Glyph& source) {
  Glyph out = source;
  out[kUnderlineRow] = 0xFF;
  return out;
}

std::vector<uint8_t> FontBytes(const Font& font) {
  std::vector<uint8_t> bytes;
  bytes.reserve(4096);
  for (const Glyph& glyph : font) bytes.insert(bytes.end(), glyph.begin(), glyph.end());
  return bytes;
}

bool ReadSourceDir(const std::string& dir, std::vector<SourceFile>& files, std::string& error) {
  namespace fs = std::filesystem;
  std::vector<fs::path> paths;
  std::error_code code;
  // An error while listing ends the loop with code set, so the check below tells it from a normal
  // end.
  for (fs::directory_iterator it(dir, code), end; !code && it != end; it.increment(code))
    if (it->is_regular_file() && it->path().extension() == ".glyphs") paths.push_back(it->path());
  if (code) {
    error = dir + ": " + code.message();
    return false;
  }
  if (paths.empty()) {
    error = dir + ": no *.glyphs sources";
    return false;
  }
  // Order matters to the result: the last derivation of a position wins, but the first drawing
  // does.
  std::sort(paths.begin(), paths.end());
  files.clear();
  for (const fs::path& path : paths) {
    std::ifstream in(path, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad() || !in.is_open()) {
      error = path.string() + ": cannot read";
      return false;
    }
    files.push_back({path.string(), std::move(text)});
  }
  return true;
}

BuildResult BuildFont(const std::vector<SourceFile>& files, const uint8_t* rom) {
  Builder builder(rom);
  for (const SourceFile& file : files) builder.Read(file);
  return builder.Finish();
}

}  // namespace fontb
