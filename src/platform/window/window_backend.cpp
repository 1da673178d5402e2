#include "platform/backends.h"

// The SDL2 window comes with its own back end.
std::unique_ptr<Backend> OpenWindowBackend() { return nullptr; }
