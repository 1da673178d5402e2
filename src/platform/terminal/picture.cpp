/*
 * Renders a 640 x 480 one-bit picture for a terminal in three ways: as a sixel string, as a kitty
 * graphics string, or as characters in a Grid. The sixel and cell forms read it through Scaled,
 * which averages areas when shrinking and picks single pixels when enlarging. The kitty form sends
 * the picture at full size and leaves the scaling to the terminal.
 */
#include "platform/terminal/picture.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace term {

namespace {

constexpr int kW = 640, kH = 480;

// Fraction of white in [x0, x1) x [y0, y1), picture pixels.
double White(const uint8_t* g, int x0, int y0, int x1, int y1) {
  // Clamping x1 to at least x0 makes a reversed or outside area empty, and an empty one counts as
  // black instead of dividing by zero.
  x0 = std::clamp(x0, 0, kW), x1 = std::clamp(x1, x0, kW);
  y0 = std::clamp(y0, 0, kH), y1 = std::clamp(y1, y0, kH);
  if (x1 == x0 || y1 == y0) return 0;
  int white = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) white += PicturePixel(g, x, y) ? 1 : 0;
  return double(white) / double((x1 - x0) * (y1 - y0));
}

// Thin lines must survive the scaling down, so a little white is enough.
constexpr double kDotThreshold = 0.2;

// A sampler of the picture at a smaller or larger size.
struct Scaled {
  // w and h are the target size, and At takes coordinates within it.
  const uint8_t* g;
  int w, h;
  bool At(int x, int y) const {
    if (w >= kW && h >= kH) return PicturePixel(g, x * kW / w, y * kH / h);
    // At 320 wide, x = 10 covers columns 20 and 21. The max keeps the area at least one pixel wide
    // when only the other direction is being shrunk.
    int x0 = x * kW / w, x1 = std::max(x0 + 1, (x + 1) * kW / w);
    int y0 = y * kH / h, y1 = std::max(y0 + 1, (y + 1) * kH / h);
    // Of a 2 x 4 area one white pixel (0.125) is too little and two (0.25) are enough.
    return White(g, x0, y0, x1, y1) >= kDotThreshold;
  }
};

// Sixel run-length form: five ~ become !5~. Up to three the plain characters are no longer than
// the code.
void Repeat(std::string& out, char c, int n) {
  if (n <= 0) return;
  if (n >= 4) {
    out += '!';
    out += std::to_string(n);
    out += c;
  } else {
    out.append(size_t(n), c);
  }
}

}  // namespace

std::string SixelPicture(const uint8_t* graphics, int width, int height) {
  Scaled s{graphics, width, height};
  std::vector<uint8_t> band6(static_cast<size_t>(width));
  // P2 = 1: pixels not drawn stay as they are (the black screen behind).
  // The colour is defined and then selected: xterm does not select on defining.
  std::string out =
      "\x1bP0;1;0q\"1;1;" + std::to_string(width) + ";" + std::to_string(height) + "#1;2;100;100;100#1";
  // Sixel data goes in bands of six rows; if the height is no multiple of six, the missing rows of
  // the last band stay unset.
  for (int band = 0; band * 6 < height; ++band) {
    if (band > 0) out += '-';
    std::fill(band6.begin(), band6.end(), 0);
    for (int k = 0; k < 6 && band * 6 + k < height; ++k)
      for (int x = 0; x < width; ++x)
        if (s.At(x, band * 6 + k)) band6[size_t(x)] |= uint8_t(1 << k);
    // The start value equals no sixel character, and its count of 0 makes the first Repeat write
    // nothing.
    char run = 0;
    int count = 0;
    std::string line;
    for (int x = 0; x < width; ++x) {
      // Bit 0 is the top row: white in rows 0 and 2 gives 5, and 63 + 5 is 'D'. An empty column is
      // '?'.
      char c = char(63 + band6[size_t(x)]);
      if (c == run) {
        ++count;
      } else {
        Repeat(line, run, count);
        run = c, count = 1;
      }
    }
    if (run != '?') Repeat(line, run, count);  // trailing empty columns need not be sent
    out += line;
  }
  out += "\x1b\\";
  return out;
}

std::string KittyPicture(const uint8_t* graphics, int cols, int rows) {
  std::vector<uint8_t> rgb(size_t(kW) * kH * 3);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (PicturePixel(graphics, x, y)) std::fill_n(&rgb[(size_t(y) * kW + size_t(x)) * 3], 3, uint8_t(0xFF));
  // Goes in as the room available and comes back as the length written, so the loops below use it
  // and not packed.size().
  uLongf packedSize = compressBound(uLong(rgb.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, rgb.data(), uLong(rgb.size()), 6) != Z_OK) return "";
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string b64;
  // Three bytes make four digits; a last group of one or two bytes is padded with = to four.
  for (size_t i = 0; i < packedSize; i += 3) {
    uint32_t v = uint32_t(packed[i]) << 16;
    if (i + 1 < packedSize) v |= uint32_t(packed[i + 1]) << 8;
    if (i + 2 < packedSize) v |= packed[i + 2];
    b64 += kDigits[v >> 18 & 63];
    b64 += kDigits[v >> 12 & 63];
    b64 += i + 1 < packedSize ? kDigits[v >> 6 & 63] : '=';
    b64 += i + 2 < packedSize ? kDigits[v & 63] : '=';
  }
  // A multiple of four, so that no base64 group is split between chunks.
  constexpr size_t kChunk = 4096;
  std::string out;
  for (size_t at = 0; at < b64.size(); at += kChunk) {
    // 5000 digits go as 4096 with m=1 and 904 with m=0; only the first chunk carries the picture's
    // description.
    bool more = at + kChunk < b64.size();
    out += "\x1b_G";
    if (at == 0)
      out +=
          "a=T,f=24,o=z,s=640,v=480,c=" + std::to_string(cols) + ",r=" + std::to_string(rows) + ",C=1,q=2,";
    out += more ? "m=1;" : "m=0;";
    out.append(b64, at, kChunk);
    out += "\x1b\\";
  }
  return out;
}

void PictureInCells(const uint8_t* graphics, Grid& grid, CellArt art, double cellAspect) {
  // Cells across and down that keep 4:3 on the screen.
  int rows = grid.height;
  // With 24 rows and cells twice as high as wide, 24 * 2 * 4 / 3 = 64 columns. In a grid only 40
  // wide, the width decides instead and gives 15 rows.
  int cols = int(std::lround(rows * cellAspect * 4.0 / 3.0));
  if (cols > grid.width) {
    cols = grid.width;
    rows = std::max(1, int(std::lround(cols * 3.0 / 4.0 / cellAspect)));
  }
  // Cells outside this centred area are not touched, so the caller decides what surrounds the
  // picture.
  int left = (grid.width - cols) / 2, top = (grid.height - rows) / 2;
  int dotsX = art == CellArt::Braille ? 2 : 1, dotsY = art == CellArt::Braille ? 4 : 2;
  // The sampler works in dots, 2 x 4 to a cell for braille and 1 x 2 for half blocks.
  Scaled s{graphics, cols * dotsX, rows * dotsY};
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      Cell cell{U' ', 15, 0, 0};
      if (art == CellArt::Braille) {
        // Braille dot numbering: 1 2 3 7 down the left, 4 5 6 8 down the right.
        static const int kBit[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
        int bits = 0;
        for (int y = 0; y < 4; ++y)
          for (int x = 0; x < 2; ++x)
            if (s.At(c * 2 + x, r * 4 + y)) bits |= kBit[y][x];
        // A cell with no dots stays a space instead of the empty braille pattern.
        if (bits) cell.ch = char32_t(0x2800 + bits);
      } else {
        bool up = s.At(c, r * 2), down = s.At(c, r * 2 + 1);
        cell.ch = up && down ? U'\u2588' : up ? U'\u2580' : down ? U'\u2584' : U' ';
      }
      grid.At(left + c, top + r) = Normalised(cell);
    }
  }
}

}  // namespace term
