#include "platform/web/end_line.h"

std::string EndLineText(int status) {
  if (status == 0) return "Lataa sivu uudelleen, niin Velmora alkaa alusta. Reload the page to start again.";
  std::string n = std::to_string(status);
  return "Virhe " + n + ". Lataa sivu, niin Velmora alkaa alusta. Error " + n + ": reload to restart.";
}

void ShowEndLine(Machine& m, int status) {
  std::string lines[] = {EndLineText(status), "", "C:\\VELMORA>"};
  int row = m.video.cursorRow;
  for (const std::string& line : lines) {
    if (row > 25) {
      m.ScrollUp(1, 1, 80, 25, 1, 0x07);
      row = 25;
    }
    for (size_t i = 0; i < line.size() && i < 80; ++i)
      m.Text()[((row - 1) * 80 + int(i)) * 2] = uint8_t(line[i]);
    ++row;
  }
  m.SetCursorPosition(int(lines[2].size()) + 1, row - 1);
}
