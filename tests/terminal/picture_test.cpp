// Pictures on a terminal: sixel data that decodes to the picture, and cell
// art of the right size and place.
#include "platform/terminal/picture.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> RandomPicture(unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> g(kGraphicsBytes);
  for (uint8_t& b : g) b = uint8_t(rng());
  return g;
}

// Decodes the sixel data of one colour into pixels.
struct SixelImage {
  int width = 0, height = 0;
  std::vector<uint8_t> px;
  std::string error;
};

SixelImage DecodeSixel(const std::string& s) {
  SixelImage img;
  size_t q = s.find('q');
  if (s.rfind("\x1bP", 0) != 0 || q == std::string::npos) return img.error = "no DCS q", img;
  if (s.size() < 2 || s.substr(s.size() - 2) != "\x1b\\") return img.error = "no ST", img;
  size_t i = q + 1;
  if (s[i] == '"') {
    int v[4] = {0, 0, 0, 0}, k = 0;
    for (++i; i < s.size() && (std::isdigit(uint8_t(s[i])) || s[i] == ';'); ++i)
      if (s[i] == ';')
        ++k;
      else
        v[k] = v[k] * 10 + (s[i] - '0');
    img.width = v[2], img.height = v[3];
    img.px.assign(size_t(img.width) * size_t(img.height), 0);
  }
  int x = 0, band = 0, colour = 0;
  while (i < s.size() - 2) {
    char c = s[i];
    if (c == '#') {
      int v = 0;
      for (++i; std::isdigit(uint8_t(s[i])); ++i) v = v * 10 + (s[i] - '0');
      colour = v;
      if (s[i] == ';') {  // a colour definition
        while (std::isdigit(uint8_t(s[i])) || s[i] == ';') ++i;
      }
      continue;
    }
    int repeat = 1;
    if (c == '!') {
      repeat = 0;
      for (++i; std::isdigit(uint8_t(s[i])); ++i) repeat = repeat * 10 + (s[i] - '0');
      c = s[i];
    }
    if (c == '-') {
      ++band, x = 0;
    } else if (c == '$') {
      x = 0;
    } else if (c >= '?' && c <= '~') {
      for (int r = 0; r < repeat; ++r, ++x)
        for (int k = 0; k < 6; ++k)
          if (((c - '?') >> k) & 1) {
            int y = band * 6 + k;
            if (x >= img.width || y >= img.height) return img.error = "outside the raster", img;
            img.px[size_t(y) * size_t(img.width) + size_t(x)] = uint8_t(colour);
          }
    } else {
      return img.error = std::string("unexpected ") + c, img;
    }
    ++i;
  }
  return img;
}

TEST(Sixel, DecodesToThePictureAtFullAndDoubleSize) {
  std::vector<uint8_t> g = RandomPicture(5);
  for (int scale : {1, 2}) {
    SixelImage img = DecodeSixel(term::SixelPicture(g.data(), 640 * scale, 480 * scale));
    ASSERT_EQ(img.error, "");
    ASSERT_EQ(img.width, 640 * scale);
    ASSERT_EQ(img.height, 480 * scale);
    int wrong = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x)
        wrong += (img.px[size_t(y) * size_t(img.width) + size_t(x)] == 1) !=
                 term::PicturePixel(g.data(), x / scale, y / scale);
    EXPECT_EQ(wrong, 0) << "scale " << scale;
  }
}

TEST(Sixel, ShrinksAndKeepsThinLines) {
  std::vector<uint8_t> g(kGraphicsBytes, 0);
  for (int x = 0; x < 640; ++x) g[size_t(240 * 80 + x / 8)] |= uint8_t(0x80 >> (x % 8));  // one-pixel line
  SixelImage img = DecodeSixel(term::SixelPicture(g.data(), 320, 240));
  ASSERT_EQ(img.error, "");
  int lit = 0;
  for (int x = 0; x < 320; ++x) lit += img.px[size_t(120) * 320 + size_t(x)] == 1;
  EXPECT_EQ(lit, 320) << "the line survives halving";
}

TEST(CellArt, FillsAFourByThreeAreaInTheMiddle) {
  std::vector<uint8_t> white(kGraphicsBytes, 0xFF);
  term::Grid grid;
  grid.Reset(80, 25, term::Blank(0));
  term::PictureInCells(white.data(), grid, term::CellArt::Braille, 2.0);
  // 25 rows of cells twice as tall as wide: 67 columns keep 4:3, from column 6.
  EXPECT_EQ(grid.At(5, 0), term::Blank(0));
  EXPECT_EQ(grid.At(6, 0), (term::Cell{U'\u28FF', 15, 0, 0}));
  EXPECT_EQ(grid.At(72, 24), (term::Cell{U'\u28FF', 15, 0, 0}));
  EXPECT_EQ(grid.At(73, 24), term::Blank(0));
  // A wide terminal: the height decides.
  grid.Reset(200, 30, term::Blank(0));
  term::PictureInCells(white.data(), grid, term::CellArt::HalfBlocks, 2.0);
  EXPECT_EQ(grid.At(59, 10), term::Blank(0));
  EXPECT_EQ(grid.At(60, 10).ch, U'\u2588');
  EXPECT_EQ(grid.At(139, 29).ch, U'\u2588');
  EXPECT_EQ(grid.At(140, 29), term::Blank(0));
}

TEST(CellArt, DotsLandWhereThePixelsAre) {
  // White only in the top-left quarter of the picture.
  std::vector<uint8_t> g(kGraphicsBytes, 0);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) g[size_t(y * 80 + x / 8)] |= uint8_t(0x80 >> (x % 8));
  term::Grid grid;
  grid.Reset(80, 25, term::Blank(0));
  term::PictureInCells(g.data(), grid, term::CellArt::HalfBlocks, 2.0);
  // 67 x 25 cells from column 6: the quarter is about 33 columns by 12.5 rows.
  EXPECT_EQ(grid.At(6, 0).ch, U'\u2588');
  EXPECT_EQ(grid.At(38, 11).ch, U'\u2588');
  EXPECT_EQ(grid.At(38, 12).ch, U'\u2580') << "the half row";
  EXPECT_EQ(grid.At(6, 13), term::Blank(0));
  EXPECT_EQ(grid.At(40, 0), term::Blank(0));
}

}  // namespace
