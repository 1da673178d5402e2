// The reader's entry on a web page: the page's back end, Main, and the page
// told how it ended. The runtime stays up after main returns, and so does
// the back end: the page keeps showing its last screen.
#include "platform/backends.h"
#include "platform/machine.h"
#include "shell/shell.h"

int main() {
  Backend* backend = OpenWebBackend(PC).release();
  PC.backend = backend;
  int status = Main();
  EndWebPage(PC, status);
  return status;
}
