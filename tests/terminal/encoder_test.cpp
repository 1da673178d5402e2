// The screen encoder: what it sends must leave a terminal showing exactly the
// frame, and it must send little.
#include "platform/terminal/encoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "terminal/vt_model.h"

using term::Blank;
using term::Cell;
using term::Grid;

namespace {

// Words to build pages of prose from.
const char* const kWords[] = {
    "evoluutio",     "on",           "muutos",
    "joka",          "tapahtuu",     "populaatioissa",
    "sukupolvien",   "kuluessa",     "ja",
    "sen",           "taustalla",    "ovat",
    "mutaatiot",     "periytyminen", "luonnonvalinta",
    "lajit",         "eivät",        "pysy",
    "samoina",       "vaan",         "sopeutuvat",
    "ympäristöönsä", "hitaasti",     "geenit",
    "kulkevat",      "vanhemmilta",  "jälkeläisille",
    "elämä",         "syntyi",       "meressä",
    "miljardeja",    "vuosia",       "sitten",
    "kun",           "solu",
};

// A reader's screen: a menu bar, 24 rows of prose on grey with a few links,
// a scroll bar, centred in a terminal of the given size.
struct PageMaker {
  int width, height, offX, offY;
  explicit PageMaker(int w = 80, int h = 25) : width(w), height(h), offX((w - 80) / 2), offY((h - 25) / 2) {}

  std::vector<std::u32string> Lines(unsigned seed, int count) const {
    std::mt19937 rng(seed);
    std::vector<std::u32string> lines;
    for (int i = 0; i < count; ++i) {
      std::u32string line;
      // As the reader's pages go: a fifth of the lines empty, the others
      // ragged prose of about 60 characters.
      if (rng() % 5 != 0) {
        size_t target = 42 + rng() % 33;
        while (line.size() < target) {
          std::string w = kWords[rng() % (sizeof kWords / sizeof kWords[0])];
          std::u32string u;
          for (size_t k = 0; k < w.size(); ++k) {
            unsigned char c = uint8_t(w[k]);
            if (c >= 0xC0)
              u += char32_t(((c & 0x1F) << 6) | (uint8_t(w[++k]) & 0x3F));
            else
              u += char32_t(c);
          }
          if (line.size() + u.size() + 1 > 79) break;
          if (!line.empty()) line += U' ';
          line += u;
        }
      }
      lines.push_back(line);
    }
    return lines;
  }

  Grid Screen(const std::vector<std::u32string>& lines, int top, int thumbRow) const {
    Grid g;
    g.Reset(width, height);
    auto at = [&](int col, int row) -> Cell& { return g.At(offX + col - 1, offY + row - 1); };
    const char32_t* bar = U"   \u2261  Tiedosto         \u2195  Selaa         \u263C  Ajatus";
    for (int c = 1; c <= 80; ++c) {
      char32_t ch = c - 1 < int(std::u32string(bar).size()) ? bar[c - 1] : U' ';
      at(c, 1) = term::Normalised(Cell{ch, 7, 1, 0});
    }
    for (int row = 2; row <= 25; ++row) {
      const std::u32string& line = lines[size_t(top + row - 2) % lines.size()];
      for (int c = 1; c <= 79; ++c) {
        char32_t ch = c - 1 < int(line.size()) ? line[size_t(c - 1)] : U' ';
        // Every seventh line has a link: its second word in another colour.
        bool link = (top + row) % 7 == 0 && c >= 12 && c <= 22;
        at(c, row) =
            term::Normalised(Cell{ch, uint8_t(link ? 1 : 0), 7, uint8_t(row == 2 ? term::kBold : 0)});
      }
      char32_t scroll = row == 2 ? U'\u2191' : row == 25 ? U'\u2193' : row == thumbRow ? U'\u25A0' : U' ';
      at(80, row) = term::Normalised(Cell{scroll, 0, 7, 0});
    }
    return g;
  }
};

std::string Frame(term::ScreenEncoder& enc, const Grid& g) {
  std::string out;
  enc.Encode(g, out);
  return out;
}

void ExpectShows(const VtModel& vt, const Grid& want, const std::string& context) {
  ASSERT_TRUE(vt.Errors().empty()) << context << ": " << vt.Errors().front();
  Grid shown = vt.Screen();
  for (int r = 0; r < want.height; ++r)
    for (int c = 0; c < want.width; ++c)
      ASSERT_EQ(shown.At(c, r), want.At(c, r))
          << context << " at column " << c << " row " << r << ": shows U+" << std::hex
          << uint32_t(shown.At(c, r).ch) << " style " << int(shown.At(c, r).style) << " wants U+"
          << uint32_t(want.At(c, r).ch) << " style " << int(want.At(c, r).style);
}

Cell RandomCell(std::mt19937& rng) {
  static const char32_t kChars[] = {U'a', U'Z', U'\u00e4', U'\u2500', U'\u2591', U' ', U' ', U' ', U'\u28FF'};
  Cell c{kChars[rng() % 9], uint8_t(rng() % 17), uint8_t(rng() % 9 == 0 ? term::kDefaultColour : rng() % 8),
         uint8_t(rng() % 8)};  // bold, italic, underline
  return term::Normalised(c);
}

struct Variant {
  bool truecolor, bce, scrolling;
  int width, height;
  bool colours256 = false;
};

class EncoderRandomTest : public ::testing::TestWithParam<Variant> {};

// Random frames, each a random change of the one before: the terminal always
// ends up showing the frame, whatever mix of erases, moves and scrolls it took.
TEST_P(EncoderRandomTest, TheTerminalShowsEveryFrame) {
  const Variant v = GetParam();
  term::ScreenEncoder enc;
  enc.options = {v.truecolor, v.bce, v.scrolling, v.colours256, nullptr};
  VtModel vt(v.width, v.height, v.bce);
  vt.Feed("\x1b[?25l");  // the back end hides the cursor when it starts
  PageMaker pages(v.width, v.height);
  std::mt19937 rng(42);
  auto lines = pages.Lines(1, 300);
  int top = 0;
  Grid g = pages.Screen(lines, top, 3);
  for (int frame = 0; frame < 400; ++frame) {
    switch (rng() % 7) {
      case 0:  // a few cells
        for (int k = 0; k < 5; ++k)
          g.At(int(rng() % unsigned(v.width)), int(rng() % unsigned(v.height))) = RandomCell(rng);
        break;
      case 1: {  // a whole row
        int r = int(rng() % unsigned(v.height));
        for (int c = 0; c < v.width; ++c) g.At(c, r) = RandomCell(rng);
        break;
      }
      case 2:  // the page scrolled by a few lines either way
        top = std::max(0, top + int(rng() % 7) - 3);
        g = pages.Screen(lines, top, 3 + int(rng() % 22));
        break;
      case 3:  // a run of blanks in some colour
      {
        int r = int(rng() % unsigned(v.height)), c0 = int(rng() % unsigned(v.width));
        uint8_t bg = uint8_t(rng() % 8);
        for (int c = c0; c < std::min(v.width, c0 + int(rng() % 40)); ++c) g.At(c, r) = Blank(bg);
        break;
      }
      case 4:  // a box over the page
      {
        int r0 = int(rng() % 10), c0 = int(rng() % 40);
        for (int r = r0; r < r0 + 8; ++r)
          for (int c = c0; c < c0 + 30; ++c)
            g.At(c, r) = term::Normalised(Cell{c == c0 ? U'\u2502' : U' ', 7, 1, 0});
        break;
      }
      case 5:  // everything new
        for (Cell& c : g.cells) c = RandomCell(rng);
        break;
      default:
        break;  // nothing changed
    }
    std::string out = Frame(enc, g);
    vt.Feed(out);
    ExpectShows(vt, g, "frame " + std::to_string(frame));
    bool cursor = rng() % 5 == 0;
    int cc = int(rng() % unsigned(v.width)), cr = int(rng() % unsigned(v.height));
    std::string place;
    enc.PlaceCursor(cursor, cc, cr, place);
    vt.Feed(place);
    ASSERT_EQ(vt.CursorShown(), cursor);
    if (cursor) {
      ASSERT_EQ(std::make_pair(vt.CursorCol(), vt.CursorRow()), std::make_pair(cc, cr));
    }
    if (rng() % 50 == 0) {
      // Something else wrote to the terminal: the pen and cursor are unknown.
      vt.Feed("\x1b[31;42m\x1b[3;7H");
      enc.ForgetPen();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Variants, EncoderRandomTest,
    ::testing::Values(Variant{false, true, true, 80, 25}, Variant{true, true, true, 80, 25},
                      Variant{false, false, true, 80, 25}, Variant{false, true, false, 80, 25},
                      Variant{false, true, true, 101, 31}, Variant{true, false, true, 97, 40},
                      Variant{false, true, true, 80, 25, true}, Variant{false, false, true, 90, 30, true}));

TEST(Encoder, SendsOnlyWhatChanged) {
  term::ScreenEncoder enc;
  PageMaker pages;
  auto lines = pages.Lines(7, 60);
  Grid g = pages.Screen(lines, 0, 3);
  VtModel vt(80, 25);
  vt.Feed(Frame(enc, g));
  EXPECT_EQ(Frame(enc, g), "") << "an unchanged frame";
  g.At(40, 12) = Cell{U'\u00e4', 0, 7, 0};
  std::string one = Frame(enc, g);
  vt.Feed(one);
  ExpectShows(vt, g, "one cell");
  EXPECT_LE(one.size(), 12u) << "one cell: " << one;
  EXPECT_NE(one.find("\xc3\xa4"), std::string::npos);
}

// Scrolling a page by one line moves the rows with the terminal's own scroll
// and sends the new line, not the page: at most a quarter of a page redraw,
// which itself stays within 1500 bytes with its colours.
TEST(Encoder, ScrollsAndPageRedrawsAreSmall) {
  for (bool truecolor : {false, true}) {
    for (int width : {80, 120}) {
      PageMaker pages(width, width == 80 ? 25 : 40);
      auto lines = pages.Lines(11, 200);
      term::ScreenEncoder enc;
      enc.options.truecolor = truecolor;
      VtModel vt(pages.width, pages.height);
      vt.Feed(Frame(enc, pages.Screen(lines, 0, 3)));
      size_t worstPage = 0, worstLine = 0;
      for (int page = 1; page <= 6; ++page) {
        Grid g = pages.Screen(lines, page * 23, 3 + page);
        std::string out = Frame(enc, g);
        vt.Feed(out);
        ExpectShows(vt, g, "page " + std::to_string(page));
        worstPage = std::max(worstPage, out.size());
      }
      for (int line = 1; line <= 20; ++line) {
        Grid g = pages.Screen(lines, 6 * 23 + line, 9 + line / 4);
        std::string out = Frame(enc, g);
        vt.Feed(out);
        ExpectShows(vt, g, "line " + std::to_string(line));
        EXPECT_NE(out.find('r'), std::string::npos) << "a scroll region";
        worstLine = std::max(worstLine, out.size());
      }
      for (int line = 1; line <= 5; ++line) {  // and back up
        Grid g = pages.Screen(lines, 6 * 23 + 20 - line, 14);
        std::string out = Frame(enc, g);
        vt.Feed(out);
        ExpectShows(vt, g, "line up " + std::to_string(line));
        worstLine = std::max(worstLine, out.size());
      }
      SCOPED_TRACE("truecolor " + std::to_string(truecolor) + " width " + std::to_string(width));
      EXPECT_LE(worstPage, 1500u);
      EXPECT_LE(worstLine, worstPage / 4);
      RecordProperty((truecolor ? "truecolor" : "ansi16") + std::to_string(width) + "_page", int(worstPage));
      RecordProperty((truecolor ? "truecolor" : "ansi16") + std::to_string(width) + "_line", int(worstLine));
    }
  }
}

TEST(Encoder, ANewSizeRedrawsEverything) {
  term::ScreenEncoder enc;
  PageMaker small;
  auto lines = small.Lines(3, 50);
  VtModel vt(90, 30);
  vt.Feed(Frame(enc, small.Screen(lines, 0, 3)));
  vt.Feed("\x1b[5;5Hwhatever the resize left");
  PageMaker big(90, 30);
  Grid g = big.Screen(lines, 0, 3);
  std::string out = Frame(enc, g);
  EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
  vt.Feed(out);
  ExpectShows(vt, g, "after resize");
}

// The VGA colours as the nearest of the 256 that no user setting changes: the
// 6x6x6 cube (0, 95, 135, 175, 215, 255) from 16 and the greys 8..238 from 232.
TEST(Encoder, TakesTheNearestOf256Colours) {
  const std::pair<uint32_t, int> kCases[] = {
      {0x000000, 16},  {0x0000AA, 19}, {0x00AAAA, 37}, {0xAA00AA, 127}, {0xAA5500, 130}, {0xAAAAAA, 248},
      {0x555555, 240}, {0x5555FF, 63}, {0x55FF55, 83}, {0xFF5555, 203}, {0xFFFF55, 227}, {0xFFFFFF, 231},
  };
  for (auto [rgb, index] : kCases) EXPECT_EQ(term::Nearest256(rgb), index) << std::hex << rgb;

  // Black on grey, the page's colours, in each colour mode.
  Grid g;
  g.Reset(80, 25, Blank(7));
  g.At(3, 3) = Cell{U'x', 0, 7, 0};
  struct Mode {
    bool truecolor, colours256;
    const char* has;
    const char* lacks;
  };
  for (const Mode& m : {Mode{false, true, "[38;5;16m", "[30m"}, Mode{false, true, "48;5;248m", "47m"},
                        Mode{false, false, "[30m", "38;5"}, Mode{true, true, "48;2;170;170;170", "48;5"}}) {
    term::ScreenEncoder enc;
    enc.options.truecolor = m.truecolor;
    enc.options.colours256 = m.colours256;
    std::string out = Frame(enc, g);
    EXPECT_NE(out.find(m.has), std::string::npos) << m.has << " in " << ::testing::PrintToString(out);
    EXPECT_EQ(out.find(m.lacks), std::string::npos) << m.lacks << " in " << ::testing::PrintToString(out);
  }
}

// A link of two words is one underlined run: the space between the words is
// written with the underline on, the blanks after the link without it, and
// no erase or scroll fills with it (the model takes that for an error).
TEST(Encoder, ALinkIsUnderlinedOverItsSpaces) {
  struct Run {
    int col, row;
    const char32_t* text;
    bool link;
  };
  // "Katso Toinen sivu tai" with a link in it, a link of three words that
  // ends at the last column but one, and a link before blanks to the end.
  const Run kRuns[] = {{0, 3, U"Katso ", false},
                       {6, 3, U"Toinen sivu", true},
                       {17, 3, U" tai ", false},
                       {55, 5, U"Kemiallinen evoluutio ja", true},
                       {22, 9, U"Elämän synty", true}};
  Grid page;
  page.Reset(80, 25, Blank(7));
  for (const Run& run : kRuns)
    for (int i = 0; run.text[i]; ++i)
      page.At(run.col + i, run.row) =
          term::Normalised(Cell{run.text[i], 0, 7, uint8_t(run.link ? term::kUnderline : 0)});
  struct Expect {
    int col, row;
    bool underlined;
  };
  const Expect kCells[] = {
      {12, 3, true},  {17, 3, false}, {21, 3, false}, {66, 5, true},  {76, 5, true},
      {79, 5, false}, {28, 9, true},  {34, 9, false}, {79, 9, false},
  };
  for (bool bce : {true, false}) {
    SCOPED_TRACE(bce ? "bce" : "no bce");
    term::ScreenEncoder enc;
    enc.options.bce = bce;
    VtModel vt(80, 25, bce);
    // The page drawn at once, then over a page without the links, then
    // scrolled into place: each way the spaces show as they should.
    Grid plain = page;
    for (Cell& c : plain.cells) c = term::Normalised(Cell{c.ch, c.fg, c.bg, 0});
    Grid shifted;
    shifted.Reset(80, 25, Blank(7));
    for (int r = 0; r + 2 < 25; ++r)
      for (int c = 0; c < 80; ++c) shifted.At(c, r) = page.At(c, r + 2);
    const Grid* frames[] = {&page, &plain, &page, &shifted, &page};
    for (size_t f = 0; f < std::size(frames); ++f) {
      std::string out = Frame(enc, *frames[f]);
      vt.Feed(out);
      ExpectShows(vt, *frames[f], "frame " + std::to_string(f));
      if (frames[f] != &page) continue;
      for (const Expect& e : kCells) {
        const Cell& shown = vt.At(e.col, e.row);
        EXPECT_EQ((shown.style & term::kUnderline) != 0, e.underlined)
            << "frame " << f << " column " << e.col << " row " << e.row << " U+" << std::hex
            << uint32_t(shown.ch);
      }
      if (f == 0) {
        EXPECT_NE(out.find("Toinen sivu"), std::string::npos) << "the space goes out between the words";
        EXPECT_NE(out.find("Kemiallinen evoluutio ja"), std::string::npos);
      }
    }
  }
}

// Bold never brightens a dark colour the page depends on where the terminal
// draws bold as bright; italics it has no face for are left out, never shown
// as the underline that marks links.
TEST(Encoder, StylesStayWithinWhatTheTerminalShows) {
  struct Case {
    Cell in;
    term::StyleLimits limits;
    uint8_t style;
  };
  const Case kCases[] = {
      {Cell{U'a', 0, 7, term::kBold}, {true, true}, 0},
      {Cell{U'a', 1, 7, term::kBold | term::kItalic}, {true, true}, term::kItalic},
      {Cell{U'a', 15, 1, term::kBold}, {true, true}, term::kBold},
      {Cell{U'a', 0, 7, term::kBold}, {false, true}, term::kBold},
      {Cell{U'a', 0, 7, term::kItalic}, {false, false}, 0},
      {Cell{U'a', 0, 7, term::kItalic | term::kBold}, {true, false}, 0},
      {Cell{U'a', 0, 7, term::kUnderline}, {true, false}, term::kUnderline},
      {Cell{U'a', 0, 7, term::kItalic}, {false, true}, term::kItalic},
  };
  for (const Case& c : kCases) {
    Cell out = term::Within(c.in, c.limits);
    EXPECT_EQ(out.style, c.style) << "fg " << int(c.in.fg) << " style " << int(c.in.style);
    EXPECT_EQ(out.fg, c.in.fg);
    EXPECT_EQ(out.ch, c.in.ch);
  }
  // The underline goes out as SGR 4 and off again as 24.
  term::ScreenEncoder enc;
  Grid g;
  g.Reset(80, 25, Blank(7));
  g.At(0, 0) = Cell{U'a', 0, 7, term::kUnderline};
  g.At(1, 0) = Cell{U'b', 0, 7, 0};
  VtModel vt(80, 25);
  std::string out = Frame(enc, g);
  vt.Feed(out);
  ExpectShows(vt, g, "underline");
  EXPECT_NE(out.find("4m"), std::string::npos) << ::testing::PrintToString(out);
}

}  // namespace
