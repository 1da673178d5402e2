#pragma once
// The 640 x 480 one-bit picture of mode 11h on a terminal: as sixel graphics
// where the terminal has them, else as braille dots or half blocks in cells.

#include <cstdint>
#include <string>

#include "platform/terminal/cells.h"

namespace term {

// Sixel data (DCS ... ST) of the picture scaled to width x height pixels:
// white pixels drawn, black ones left transparent.
std::string SixelPicture(const uint8_t* graphics, int width, int height);

// The picture in the kitty graphics protocol, shown over cols x rows cells
// from the cursor, which stays where it is: white on black RGB, zlib-packed,
// in base64 chunks of at most 4096 bytes.
std::string KittyPicture(const uint8_t* graphics, int cols, int rows);

enum class CellArt { Braille, HalfBlocks };
// Draws the picture into the grid, white on black, as large as fits with its
// 4:3 shape kept (cellAspect: a cell's height / width), centred.
void PictureInCells(const uint8_t* graphics, Grid& grid, CellArt art, double cellAspect);

// Whether a picture pixel is white.
inline bool PicturePixel(const uint8_t* g, int x, int y) {
  return g[y * 80 + x / 8] & (0x80 >> (x % 8));
}

}  // namespace term
