#include "platform/backends.h"

// The terminal comes with its own back end.
std::unique_ptr<Backend> OpenTerminalBackend() { return nullptr; }
