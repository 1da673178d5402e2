// The reader's process entry: picks the display, runs Main in the current
// directory (the data directory) and ends with its status.
#include <iostream>
#include <string_view>

#include "platform/backends.h"
#include "platform/cp437.h"
#include "platform/machine.h"
#include "shell/dump.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
  // The page as text, for any tool: no display, no title.
  if (argc == 3 && std::string_view(argv[1]) == "--dump") return DumpPage(Utf8ToCp437(argv[2]), std::cout);
  std::unique_ptr<Backend> backend = OpenWindowBackend(PC);
  if (!backend) backend = OpenTerminalBackend(PC);
  if (!backend) backend = OpenHeadlessBackend(PC);
  PC.backend = backend.get();
  int status = Main();
  PC.backend = nullptr;
  backend.reset();  // closes the window or gives the terminal back
  return status;
}
