#pragma once
// SDL2 is opened at run time, the first time a window or a sound is wanted, and
// not at the start: in a terminal the reader then never maps SDL and the forty
// libraries it needs (about 4 MB of its memory). The SDL functions the back
// ends call are defined in sdl_loader.cpp and forward to the library.

// Opens SDL2 once; false when it is not installed.
bool LoadSdl();
