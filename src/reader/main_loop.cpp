#include "reader/main_loop.h"

// Filled in with the reader.
void RunReader() {}
