#pragma once
#include <string_view>

// Shows the 640 x 480 picture file `name` in mode 11h until a click of the
// left button, then returns in text mode 03h with the ROM font.
void ShowPicture(std::string_view name);
