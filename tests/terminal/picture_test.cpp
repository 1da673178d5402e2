// Pictures on a terminal: sixel and kitty graphics data that decode to the
// picture, and cell art of the right size and place.
#include "platform/terminal/picture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// The fixed seed gives the same picture on each run, so a failure can be repeated. The bytes hold
// eight pixels each, and random ones leave few long runs for an encoder to pack.
std::vector<uint8_t> RandomPicture(unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> g(kGraphicsBytes);
  for (uint8_t& b : g) b = uint8_t(rng());
  return g;
}

// Decodes the sixel data of one colour into pixels.
struct SixelImage {
  // Both stay 0 when the data carries no raster attributes, and then the first lit pixel counts as
  // outside the raster.
  int width = 0, height = 0;
  // One colour number per pixel, row by row. It starts at 0, so a pixel painted in colour 0 looks
  // the same as one never painted.
  std::vector<uint8_t> px;
  std::string error;
};

// Walks the data once with a pen: x is the column, band the strip of six rows, colour the number
// written. On a fault it returns at once with error set and the picture as far as it got.
SixelImage DecodeSixel(const std::string& s) {
  SixelImage img;
  size_t q = s.find('q');
  if (s.rfind("\x1bP", 0) != 0 || q == std::string::npos) return img.error = "no DCS q", img;
  if (s.size() < 2 || s.substr(s.size() - 2) != "\x1b\\") return img.error = "no ST", img;
  size_t i = q + 1;
  if (s[i] == '"') {
    // The raster attributes are four numbers, of which the last two are the size: "1;1;640;480
    // fills v with 1, 1, 640 and 480.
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
  // The loop stops before the two bytes of the closing ESC \. The digit loops inside need no end
  // check, because that ESC is no digit and halts them.
  while (i < s.size() - 2) {
    char c = s[i];
    if (c == '#') {
      int v = 0;
      for (++i; std::isdigit(uint8_t(s[i])); ++i) v = v * 10 + (s[i] - '0');
      // A colour definition selects its colour too, so the number is kept whether or not a ';'
      // follows.
      colour = v;
      if (s[i] == ';') {  // a colour definition
        while (std::isdigit(uint8_t(s[i])) || s[i] == ';') ++i;
      }
      // i already stands on the next character here, and the common step at the end of the loop
      // would skip it.
      continue;
    }
    // A repeat count goes before the character it repeats: !12~ draws twelve full columns. c then
    // becomes that character and takes the same path as an unrepeated one.
    int repeat = 1;
    if (c == '!') {
      repeat = 0;
      for (++i; std::isdigit(uint8_t(s[i])); ++i) repeat = repeat * 10 + (s[i] - '0');
      c = s[i];
    }
    if (c == '-') {
      // '-' starts the next six rows, while '$' goes back to the left edge of the same six, so
      // that another colour can be laid over them.
      ++band, x = 0;
    } else if (c == '$') {
      x = 0;
    } else if (c >= '?' && c <= '~') {
      // The character less '?' gives six bits, the lowest for the top row. '@' is 64 - 63 = 1, the
      // top pixel alone; '~' is 126 - 63 = 63, all six.
      for (int r = 0; r < repeat; ++r, ++x)
        for (int k = 0; k < 6; ++k)
          if (((c - '?') >> k) & 1) {
            int y = band * 6 + k;
            // Only lit pixels are checked, so clear bits may hang over the edge, as they must when
            // the height is no multiple of six.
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

// At double size each picture pixel has to fill a 2 x 2 block: output pixel (3, 5) is compared
// with picture pixel (1, 2).
TEST(Sixel, DecodesToThePictureAtFullAndDoubleSize) {
  std::vector<uint8_t> g = RandomPicture(5);
  for (int scale : {1, 2}) {
    SixelImage img = DecodeSixel(term::SixelPicture(g.data(), 640 * scale, 480 * scale));
    ASSERT_EQ(img.error, "");
    ASSERT_EQ(img.width, 640 * scale);
    ASSERT_EQ(img.height, 480 * scale);
    // Mismatches are counted and checked once, as a check per pixel could print over a million
    // failures at double size.
    int wrong = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x)
        wrong += (img.px[size_t(y) * size_t(img.width) + size_t(x)] == 1) !=
                 term::PicturePixel(g.data(), x / scale, y / scale);
    EXPECT_EQ(wrong, 0) << "scale " << scale;
  }
}

// Splits kitty graphics commands (ESC _ G keys ; payload ESC \\), joins the
// payloads, decodes base64 and inflates: the picture as RGB.
struct KittyImage {
  // One map per command, at the same index as its payload's length in chunkSizes.
  std::vector<std::map<std::string, std::string>> keys;
  // Lengths in base64 characters, before decoding.
  std::vector<size_t> chunkSizes;
  std::vector<uint8_t> rgb;
  std::string error;
};

KittyImage DecodeKitty(const std::string& s) {
  KittyImage img;
  std::string b64;
  size_t at = 0;
  while (at < s.size()) {
    // Each command has to start right where the last one ended, so stray bytes between chunks are
    // an error.
    if (s.compare(at, 3, "\x1b_G") != 0) return img.error = "no APC G at " + std::to_string(at), img;
    size_t end = s.find("\x1b\\", at);
    if (end == std::string::npos) return img.error = "no ST", img;
    std::string body = s.substr(at + 3, end - at - 3);
    size_t semi = body.find(';');
    std::map<std::string, std::string> keys;
    std::string control = body.substr(0, semi);
    for (size_t k = 0; k < control.size();) {
      // With a=T,f=24 the first turn finds '=' at 1 and ',' at 3, stores a as T and goes on at 4.
      // The last pair has no comma, so the end of the text stands in.
      size_t comma = control.find(',', k), eq = control.find('=', k);
      if (comma == std::string::npos) comma = control.size();
      keys[control.substr(k, eq - k)] = control.substr(eq + 1, comma - eq - 1);
      k = comma + 1;
    }
    img.keys.push_back(keys);
    std::string payload = semi == std::string::npos ? "" : body.substr(semi + 1);
    img.chunkSizes.push_back(payload.size());
    b64 += payload;
    at = end + 2;
  }
  std::string packed;
  uint32_t acc = 0;
  int bits = 0;
  for (char c : b64) {
    if (c == '=') break;
    const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const char* p = std::strchr(digits, c);
    // strchr also finds the string's closing NUL, so a zero byte has to be refused separately.
    if (!p || !c) return img.error = "not base64", img;
    // Old bits fall off the top of acc; only the lowest `bits` of them count. T and W are 19 and
    // 22, together twelve bits: the first eight give 4Dh and four wait for the next digit.
    acc = acc << 6 | uint32_t(p - digits);
    bits += 6;
    if (bits >= 8) bits -= 8, packed += char(acc >> bits & 0xFF);
  }
  // The spare byte lets a picture one byte too long inflate, so that the size check in the test
  // sees it.
  img.rgb.assign(640 * 480 * 3 + 1, 0);
  // uncompress reads size as the room there is and sets it to the bytes written.
  uLongf size = uLongf(img.rgb.size());
  if (uncompress(img.rgb.data(), &size, reinterpret_cast<const Bytef*>(packed.data()),
                 uLong(packed.size())) != Z_OK)
    return img.error = "does not inflate", img;
  img.rgb.resize(size);
  return img;
}

TEST(Kitty, DecodesToThePictureOverTheCellsAsked) {
  std::vector<uint8_t> g = RandomPicture(9);
  KittyImage img = DecodeKitty(term::KittyPicture(g.data(), 64, 24));
  ASSERT_EQ(img.error, "");
  ASSERT_EQ(img.rgb.size(), size_t(640 * 480 * 3));
  int wrong = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      for (int k = 0; k < 3; ++k)
        wrong += img.rgb[(size_t(y) * 640 + size_t(x)) * 3 + size_t(k)] !=
                 (term::PicturePixel(g.data(), x, y) ? 255 : 0);
  EXPECT_EQ(wrong, 0);
  // The first command says it all; the rest only carry on, the last ends.
  ASSERT_GE(img.keys.size(), 2u) << "random pixels do not pack into one chunk";
  const auto& first = img.keys.front();
  for (auto [key, value] : std::map<std::string, std::string>{{"a", "T"},
                                                              {"f", "24"},
                                                              {"o", "z"},
                                                              {"s", "640"},
                                                              {"v", "480"},
                                                              {"c", "64"},
                                                              {"r", "24"},
                                                              {"C", "1"}})
    EXPECT_EQ(first.count(key) ? first.at(key) : "(none)", value) << key;
  for (size_t i = 0; i < img.keys.size(); ++i) {
    EXPECT_EQ(img.keys[i].at("m"), i + 1 < img.keys.size() ? "1" : "0") << "chunk " << i;
    EXPECT_LE(img.chunkSizes[i], 4096u);
    if (i + 1 < img.keys.size()) {
      // Four base64 digits make three bytes, so each chunk but the last holds whole groups.
      EXPECT_EQ(img.chunkSizes[i] % 4, 0u) << "chunk " << i;
    }
    if (i > 0) {
      EXPECT_EQ(img.keys[i].size(), 1u) << "chunk " << i << " repeats its keys";
    }
  }
}

// Picture rows 240 and 241 share output row 120. Only the first is lit, so taking the wrong one of
// the two, or a strict majority, would lose the line.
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
  // 25 rows x 2 x 4/3 is 66.7, so 67 columns; (80 - 67) / 2 leaves 6 on the left. The picture
  // covers columns 6 to 72.
  EXPECT_EQ(grid.At(6, 0), (term::Cell{U'\u28FF', 15, 0, 0}));
  EXPECT_EQ(grid.At(72, 24), (term::Cell{U'\u28FF', 15, 0, 0}));
  EXPECT_EQ(grid.At(73, 24), term::Blank(0));
  // A wide terminal: the height decides.
  grid.Reset(200, 30, term::Blank(0));
  term::PictureInCells(white.data(), grid, term::CellArt::HalfBlocks, 2.0);
  EXPECT_EQ(grid.At(59, 10), term::Blank(0));
  // 30 rows x 2 x 4/3 is 80 columns, and (200 - 80) / 2 puts them at 60 to 139.
  EXPECT_EQ(grid.At(60, 10).ch, U'\u2588');
  EXPECT_EQ(grid.At(139, 29).ch, U'\u2588');
  EXPECT_EQ(grid.At(140, 29), term::Blank(0));
}

TEST(CellArt, DotsLandWhereThePixelsAre) {
  // White only in the top-left quarter of the picture.
  std::vector<uint8_t> g(kGraphicsBytes, 0);
  // Rows take 80 bytes with the leftmost pixel in the top bit: x = 10 is byte 1, mask 20h.
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) g[size_t(y * 80 + x / 8)] |= uint8_t(0x80 >> (x % 8));
  term::Grid grid;
  grid.Reset(80, 25, term::Blank(0));
  term::PictureInCells(g.data(), grid, term::CellArt::HalfBlocks, 2.0);
  // 67 x 25 cells from column 6: the quarter is about 33 columns by 12.5 rows.
  EXPECT_EQ(grid.At(6, 0).ch, U'\u2588');
  // Half of 67 columns is 33.5, so 6 to 38 are full. Column 39 straddles the edge and is left
  // unchecked.
  EXPECT_EQ(grid.At(38, 11).ch, U'\u2588');
  EXPECT_EQ(grid.At(38, 12).ch, U'\u2580') << "the half row";
  EXPECT_EQ(grid.At(6, 13), term::Blank(0));
  EXPECT_EQ(grid.At(40, 0), term::Blank(0));
}

}  // namespace
