#pragma once
#include <string_view>

// Plays the animation file `name` on the text screen through the console.
void PlayAnsi(std::string_view name);
