#include "pages/page_view.h"

#include "display/font.h"
#include "display/screen.h"
#include "mouse/mouse.h"
#include "pages/page_store.h"

namespace {

constexpr uint8_t kPageAttr = 0x70;
constexpr uint8_t kThumbGlyph = 0xFE;

void MoveThumbTo(int row) {
  SetCellGlyph(80, ViewState.thumbRow, 0x20);
  ViewState.thumbRow = int16_t(row);
  SetCellGlyph(80, ViewState.thumbRow, kThumbGlyph);
}

}  // namespace

int ThumbRowFor(int lineCount, int topLine) {
  if (lineCount >= 26 && topLine == 1) return 3;
  if (lineCount <= 25 || topLine > lineCount - 24) return 24;
  // Row 2 + 22 * T / (L - 23), rounded half up, in integers.
  int d = lineCount - 23;
  return (44 * topLine + 5 * d) / (2 * d);
}

void DrawPage() {
  CurrentAttr = kPageAttr;
  HideMouse();
  for (int i = 0; i < 24; ++i) {
    int n = ViewState.topLine + i;
    int row = 2 + i;
    int rowStart = (row - 1) * 80;
    // Below the last line of a short page the slots hold other pages' text:
    // show those rows empty.
    std::string line = n <= ViewState.lineCount ? PageLine(int16_t(n)) : std::string();
    int column = WriteStyledCells(line, rowStart, rowStart + 80) - rowStart + 1;
    for (; column <= 79; ++column) SetCell(column, row, 0x20, kPageAttr);
  }
  ShowMouse();
  HideMouse();
  UpdateScrollThumb();
  ShowMouse();
}

void UpdateScrollThumb() {
  const int L = ViewState.lineCount, T = ViewState.topLine;
  if ((L >= 26 && T == 1) || L <= 25 || T > L - 24) {
    MoveThumbTo(ThumbRowFor(L, T));  // the end rows are always rewritten
    return;
  }
  int v = ThumbRowFor(L, T);
  if (v == ViewState.thumbRow) return;
  MoveThumbTo(v < 3 ? 3 : v);
}
