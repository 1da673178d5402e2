#pragma once
// A picture of the font as the VGA shows it: 9x16 cells (the 9th column repeats
// the 8th for codes C0h-DFh), the standard palette, each pixel drawn 3 wide and
// 4 tall so that the 720x400 screen keeps its 4:3 look.

#include <cstdint>
#include <vector>

#include "fontsource.h"

namespace fontb {

// A binary PPM: every glyph of the font, then sample lines in each face and the
// icons where the reader puts them (menu bar, topic map, click marker).
std::vector<uint8_t> RenderPreview(const Font& font, const uint8_t* rom);

}  // namespace fontb
