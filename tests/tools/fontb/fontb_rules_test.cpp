// The font builder's rules, on a small made-up ROM so that every derived byte is
// known: ROM 61h is a one-pixel column at x=1, ROM 62h one at x=7 (the cell's
// right edge), ROM 63h a four-pixel bar at x=2-5.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fontsource.h"

namespace {

using fontb::BuildResult;
using fontb::Glyph;
using fontb::SourceFile;

// All other codes are blank, so a glyph taken from a wrong code shows up as empty rows or as
// another pattern.
std::vector<uint8_t> TestRom() {
  std::vector<uint8_t> rom(4096, 0);
  for (int row = 0; row < 16; ++row) {
    rom[0x61 * 16 + row] = 0x40;
    rom[0x62 * 16 + row] = 0x01;
    rom[0x63 * 16 + row] = 0x3C;
  }
  return rom;
}

BuildResult Build(const std::vector<SourceFile>& files) {
  // Made on the first call and then kept, since BuildFont is handed a bare pointer to its 4096
  // bytes.
  static const std::vector<uint8_t> rom = TestRom();
  return fontb::BuildFont(files, rom.data());
}

// Names the single source a.glyphs, the name with which the errors expected below begin.
BuildResult Build(const std::string& text) {
  return Build({{"a.glyphs", text}});
}

// The high bit is the leftmost pixel: 40 hex gives ".#......".
std::string RowText(uint8_t bits) {
  std::string row;
  for (int x = 0; x < 8; ++x) row += (bits & (0x80 >> x)) ? '#' : '.';
  return row + "\n";
}

// "glyph POS" and 16 rows, each the same pattern.
std::string Drawing(const std::string& pos, uint8_t bits) {
  std::string text = "glyph " + pos + "\n";
  for (int row = 0; row < 16; ++row) text += RowText(bits);
  return text;
}

Glyph Filled(uint8_t bits) {
  Glyph glyph;
  glyph.fill(bits);
  return glyph;
}

std::vector<std::string> Messages(const BuildResult& result) {
  std::vector<std::string> out;
  for (const auto& error : result.errors) out.push_back(fontb::FormatError(error));
  return out;
}

// A row's byte lies at code * 16 + row, so the last row of FF is FF * 16 + 15 = 4095, the last
// byte of the font. The rows of FF differ from each other at the top, so swapped rows or a
// mirrored bit order would show.
TEST(FontBuilderLayout, DrawingRowsBecomeBytesAtSixteenTimesTheCode) {
  std::string text = "glyph FF  the last code\n";
  const uint8_t rows[16] = {0x80, 0x01, 0xAA, 0x55, 0xF0, 0x0F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF};
  for (uint8_t row : rows) text += RowText(row);
  text += Drawing("00", 0x18) + Drawing("4a", 0x3C);  // lower-case hex works too

  BuildResult result = Build(text);
  // The message is built only when the assertion fails, so [0] is not applied to an empty list
  // when the build is good.
  ASSERT_TRUE(result.Ok()) << Messages(result)[0];
  std::vector<uint8_t> bytes = fontb::FontBytes(result.font);
  ASSERT_EQ(bytes.size(), 4096u);
  for (int row = 0; row < 16; ++row) {
    EXPECT_EQ(bytes[0xFF * 16 + row], rows[row]) << "row " << row;
    EXPECT_EQ(bytes[row], 0x18);
    EXPECT_EQ(bytes[0x4A * 16 + row], 0x3C);
  }
  size_t set = 0;
  // Counts bytes that are not zero: 16 each for 00 and 4A, and 7 for FF, whose other nine rows are
  // empty.
  for (uint8_t b : bytes) set += b != 0;
  EXPECT_EQ(set, 16u + 16u + 7u) << "nothing but the three drawings";
}

TEST(FontBuilderLayout, CommentsBlankLinesAndCrLfAreIgnored) {
  std::string text = "; header\r\n\r\n   ; indented comment\r\nglyph 41 ; A\r\n";
  // Rows end in CR LF too. A CR left on the line would make nine characters, and a row must have
  // eight.
  for (int row = 0; row < 16; ++row) text += "#.......\r\n";
  text += "italic 42 from 61 ; derived\r\n";
  BuildResult result = Build(text);
  ASSERT_TRUE(result.Ok()) << Messages(result)[0];
  EXPECT_EQ(result.font[0x41], Filled(0x80));
  EXPECT_NE(result.font[0x42], Filled(0));
}

// A positive shift moves a row right and a negative one left. From 40 hex, shift 2 gives 10, shift
// 1 gives 20, shift 0 keeps 40 and shift -1 gives 80.
TEST(FontBuilderDerivation, ItalicShiftsEachScanLineByTheSlant) {
  struct Case {
    const char* source;
    Glyph expected;
  } cases[] = {
      // The default slant: 2 over rows 0-4, 1 over 5-8, 0 over 9-12, -1 below.
      {"italic 41 from 61",
       {0x10, 0x10, 0x10, 0x10, 0x10, 0x20, 0x20, 0x20, 0x20, 0x40, 0x40, 0x40, 0x40, 0x80, 0x80, 0x80}},
      {"slant 3 3 2 2 1 1 0 0 0 0 0 0 -1 -1 -1 -1\nitalic 41 from 61",
       {0x08, 0x08, 0x10, 0x10, 0x20, 0x20, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x80, 0x80, 0x80, 0x80}},
  };
  for (const Case& c : cases) {
    BuildResult result = Build(c.source);
    ASSERT_TRUE(result.Ok()) << c.source << ": " << Messages(result)[0];
    EXPECT_EQ(result.font[0x41], c.expected) << c.source;
  }
}

// Each row is joined with itself shifted right by one: 40 | 20 = 60 and 3C | 1E = 3E.
TEST(FontBuilderDerivation, BoldWidensByOnePixelToTheRight) {
  BuildResult result = Build("bold 41 from 61\nbold 42 from 63");
  ASSERT_TRUE(result.Ok()) << Messages(result)[0];
  EXPECT_EQ(result.font[0x41], Filled(0x60));
  EXPECT_EQ(result.font[0x42], Filled(0x3E));
}

// Scan lines count from 0. Code 01 takes ROM 61h and 02 takes 62h, and apart from row 13 each
// keeps its source's bytes.
TEST(FontBuilderDerivation, UnderlineFillsScanLineThirteenAndKeepsTheRest) {
  // 62h sits on the right edge: an underline pushes nothing out of the cell.
  BuildResult result = Build("underline 01-02 from 61");
  ASSERT_TRUE(result.Ok()) << Messages(result)[0];
  for (int code : {0x01, 0x02})
    for (int row = 0; row < 16; ++row)
      EXPECT_EQ(result.font[code][row], row == 13 ? 0xFF : (code == 0x01 ? 0x40 : 0x01))
          << code << " row " << row;
}

TEST(FontBuilderDerivation, RangesTakeTheirSourcesInStep) {
  // 41-43 from 61: 61->41, 62->42 (drawn over, as it would not fit), 63->43;
  // without 'from' a code is its own source.
  BuildResult result = Build("bold 41-43 from 61\n" + Drawing("42", 0x0F) + "bold 60-61");
  ASSERT_TRUE(result.Ok()) << Messages(result)[0];
  EXPECT_EQ(result.font[0x41], Filled(0x60));
  EXPECT_EQ(result.font[0x42], Filled(0x0F));
  EXPECT_EQ(result.font[0x43], Filled(0x3E));
  EXPECT_EQ(result.font[0x61], Filled(0x60));
  EXPECT_EQ(result.font[0x60], Filled(0x00));
  EXPECT_EQ(result.font[0x44], Filled(0x00));
  EXPECT_EQ(result.font[0x40], Filled(0x00));
}

TEST(FontBuilderDerivation, PixelsPushedOutOfTheCellMustBeDrawnOver) {
  // ROM 62h sits on the right edge: italic and bold both push it out.
  BuildResult lost = Build("\nitalic 41 from 62\nbold 42 from 62\n");
  EXPECT_EQ(Messages(lost),
            (std::vector<std::string>{
                "a.glyphs:2: italic of 41 pushes 9 pixel(s) out of the cell; draw 41 instead",
                "a.glyphs:3: bold of 42 pushes 16 pixel(s) out of the cell; draw 42 instead"}));

  // A later drawing, here in a later file, settles it.
  BuildResult drawn = Build({{"a.glyphs", "italic 41 from 62\nbold 42 from 62\n"},
                             {"b.glyphs", Drawing("41", 0x02) + Drawing("42", 0x03)}});
  // Lost pixels can be judged only once the last file is read, since a drawing there still clears
  // the error.
  EXPECT_TRUE(drawn.Ok()) << Messages(drawn)[0];
  EXPECT_EQ(drawn.font[0x41], Filled(0x02));

  // So does a later derivation that fits.
  BuildResult rederived = Build("italic 41 from 62\nitalic 41 from 61\n");
  EXPECT_TRUE(rederived.Ok()) << Messages(rederived)[0];
}

TEST(FontBuilderOverrides, LaterDirectivesWinExceptOverADrawing) {
  struct Case {
    const char* name;
    std::vector<SourceFile> files;
    uint8_t expected;  // every row of glyph 41
    std::vector<std::string> errors;
  } cases[] = {
      {"derivation over derivation", {{"a.glyphs", "bold 41 from 63\nbold 41 from 61"}}, 0x60, {}},
      {"drawing over derivation", {{"a.glyphs", "bold 41 from 63\n" + Drawing("41", 0x81)}}, 0x81, {}},
      {"drawing in a later file",
       {{"a.glyphs", "bold 41 from 63"}, {"b.glyphs", Drawing("41", 0x81)}},
       0x81,
       {}},
      {"derivation over drawing",
       {{"a.glyphs", Drawing("41", 0x81)}, {"b.glyphs", "\nbold 40-42 from 63"}},
       0x81,
       {"b.glyphs:2: bold over 41, drawn at a.glyphs:1; a drawing is final"}},
      {"drawing twice",
       {{"a.glyphs", Drawing("41", 0x81) + Drawing("41", 0x42)}},
       0x81,
       {"a.glyphs:18: glyph 41 is already drawn at a.glyphs:1"}},
  };
  for (const Case& c : cases) {
    BuildResult result = Build(c.files);
    EXPECT_EQ(Messages(result), c.errors) << c.name;
    EXPECT_EQ(result.font[0x41], Filled(c.expected)) << c.name;
  }
}

// With every shift at 0 the ROM column stays at 40 hex. The second file sets no slant, so its top
// row moves by the default 2, from 40 to 10.
TEST(FontBuilderOverrides, SlantHoldsToTheEndOfItsFile) {
  BuildResult result = Build({{"a.glyphs", "slant 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\nitalic 41 from 61"},
                              {"b.glyphs", "italic 42 from 61"}});
  ASSERT_TRUE(result.Ok()) << Messages(result)[0];
  EXPECT_EQ(result.font[0x41], Filled(0x40));
  EXPECT_EQ(result.font[0x42][0], 0x10) << "the next file starts with the default slant";
}

TEST(FontBuilderErrors, BadSourcesAreRefusedWithFileAndLine) {
  const std::string rows15 = [] {
    std::string text;
    for (int row = 0; row < 15; ++row) text += "........\n";
    return text;
  }();
  // A wrong number of rows is reported at the glyph line, a malformed row at its own line: 1 + 16
  // = 17 for the last row. A blank line is not a row, so 15 rows and a blank are still 15. The
  // range 10-1F holds 16 codes, so from F5 its last source would be 104 hex, past FF.
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {"\n\nitalics 41", "a.glyphs:3: unknown directive 'italics'"},
      {"glyph 4G\n" + rows15 + "........", "a.glyphs:1: glyph needs a position in hex (XX)"},
      {"glyph 141\n" + rows15 + "........", "a.glyphs:1: glyph needs a position in hex (XX)"},
      {"glyph 41\n" + rows15 + "\nbold 42", "a.glyphs:1: glyph has 15 rows; it needs 16"},
      {"glyph 41\n" + rows15 + "........\n........", "a.glyphs:1: glyph has more than 16 rows"},
      {"glyph 41\n.......\n" + rows15, "a.glyphs:2: glyph row must be 8 of '#' and '.'"},
      {"glyph 41\n" + rows15 + "...x....", "a.glyphs:17: glyph row must be 8 of '#' and '.'"},
      {"#.......", "a.glyphs:1: glyph row outside a glyph"},
      {"italic 43-41", "a.glyphs:1: range 43-41 runs backwards"},
      {"italic 41-", "a.glyphs:1: '41-' is not a position (XX) or range (XX-YY) in hex"},
      {"bold 10-1F from F5", "a.glyphs:1: source range from F5 runs past FF"},
      {"bold 41 of 61", "a.glyphs:1: expected 'from XX' after the position"},
      {"bold 41 from", "a.glyphs:1: bold takes a position or range and an optional 'from XX'"},
      {"italic", "a.glyphs:1: italic takes a position or range and an optional 'from XX'"},
      {"slant 1 1 1", "a.glyphs:1: slant needs 16 shifts, one per scan line"},
      {"slant 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 4",
       "a.glyphs:1: slant shift '4' is not a whole number from -3 to 3"},
  };
  for (const Case& c : cases) {
    BuildResult result = Build(c.text);
    ASSERT_FALSE(result.errors.empty()) << c.text;
    // Only the first error is compared, so a case may give further ones without failing.
    EXPECT_EQ(fontb::FormatError(result.errors[0]), c.error) << c.text;
  }
}

TEST(FontBuilderErrors, ReadingGoesOnAfterAnErrorAndReportsEveryOne) {
  std::string rows15;
  for (int row = 0; row < 15; ++row) rows15 += "########\n";
  // The short glyph ends at the 'bold' line, which is still carried out.
  BuildResult result = Build(
      {{"a.glyphs", "glyph 41\n" + rows15 + "bold 42 from 61\nfrobnicate"}, {"b.glyphs", "\nitalic 4-5"}});
  EXPECT_EQ(Messages(result),
            (std::vector<std::string>{"a.glyphs:1: glyph has 15 rows; it needs 16",
                                      "a.glyphs:18: unknown directive 'frobnicate'",
                                      "b.glyphs:2: '4-5' is not a position (XX) or range (XX-YY) in hex"}));
  EXPECT_EQ(result.font[0x42], Filled(0x60));
  // The 15 rows were full of pixels, so a short glyph that was stored would not compare as blank.
  EXPECT_EQ(result.font[0x41], Filled(0x00)) << "a short glyph is not stored";
}

}  // namespace
