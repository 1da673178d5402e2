#pragma once
// The back ends the reader can run on. The entry point tries the window, then
// the terminal, then runs headless (no display: the VGA probe fails).

#include <memory>

#include "platform/machine.h"

// Null when no display server answers.
std::unique_ptr<Backend> OpenWindowBackend();
// Null when standard input and output are not a terminal.
std::unique_ptr<Backend> OpenTerminalBackend();
// No display and no pointer, real clock: the reader reports that it needs a VGA.
std::unique_ptr<Backend> OpenHeadlessBackend();
