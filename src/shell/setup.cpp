#include "shell/setup.h"

// Filled in with the reader.
void SetUpReader() {}
