#pragma once
#include <string_view>

// Plays the tone file `target` on the speaker; a left press stops it after the
// sounding note.
void PlayTones(std::string_view target);
