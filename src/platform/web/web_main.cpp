// The reader's entry on a web page: the data directory is the one packed
// beside the module, the DOS prompt is the screen it starts from, and when
// the reader ends the prompt says that reloading the page starts it again.
#include <emscripten.h>
#include <unistd.h>

#include <string>

#include "platform/dos_prompt.h"
#include "platform/files.h"
#include "platform/machine.h"
#include "platform/web/end_line.h"
#include "platform/web/web_backend.h"
#include "shell/shell.h"

EM_JS(void, PageEnded, (int status), { VelmoraPage.ended(status); });

int main() {
  DataDirectory = "/data";
  // Lives as long as the page: the runtime stays up after main returns.
  auto* backend = new WebBackend(PC);
  ShowDosPrompt(PC);
  PC.backend = backend;
  PC.PresentIfChanged(false);
  int status = Main();
  ShowEndLine(PC, status);
  PC.PresentIfChanged(false);
  PageEnded(status);
  return status;
}
