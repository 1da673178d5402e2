// The reader's process entry: picks the display, runs Main in the current
// directory (the data directory) and ends with its status.
#include "platform/backends.h"
#include "platform/machine.h"
#include "shell/shell.h"

int main() {
  std::unique_ptr<Backend> backend = OpenWindowBackend(PC);
  if (!backend) backend = OpenTerminalBackend(PC);
  if (!backend) backend = OpenHeadlessBackend(PC);
  PC.backend = backend.get();
  int status = Main();
  PC.backend = nullptr;
  backend.reset();  // closes the window or gives the terminal back
  return status;
}
