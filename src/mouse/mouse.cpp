#include "mouse/mouse.h"

#include "platform/machine.h"

SavedMouseCell SavedMouse;

namespace {

int DriverButtons() {
  int x, y, b;
  PC.MouseState(x, y, b, true);
  return b;
}

}  // namespace

bool MouseReset() { return PC.MouseResetDriver() != 0; }

void MousePointer(uint8_t action) {
  if (action == 1)
    PC.MouseShowPointer();
  else if (action == 2)
    PC.MouseHidePointer();
}

void HideMouse() {
  MousePointer(2);
  SavedMouseColumn = MouseColumn();
  SavedMouseRow = MouseRow();
}

void ShowMouse() {
  MouseMoveTo(SavedMouseColumn, SavedMouseRow);
  MousePointer(1);
}

bool LeftButtonDown() { return DriverButtons() & 1; }

bool RightButtonDown() { return DriverButtons() & 2; }

uint16_t MouseColumn() {
  int x, y, b;
  PC.MouseState(x, y, b);
  return uint16_t(unsigned(x) / 8 + 1);
}

uint16_t MouseRow() {
  int x, y, b;
  PC.MouseState(x, y, b);
  return uint16_t(unsigned(y) / 8 + 1);
}

void MouseMoveTo(uint16_t column, uint16_t row) { PC.MouseSetPosition((column - 1) * 8, (row - 1) * 8); }

void MouseLimitArea(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
  PC.MouseHorizontalLimits((x1 - 1) * 8, (x2 - 1) * 8);
  PC.MouseVerticalLimits((y1 - 1) * 8, (y2 - 1) * 8);
}

void MouseSetRatio(uint16_t horizontal, uint16_t vertical) { PC.MouseSetRatio(horizontal, vertical); }

void WaitLeftReleased() {
  while (LeftButtonDown()) {
  }
}

void WaitLeftPressed() {
  while (!LeftButtonDown()) {
  }
}

void WaitForClick() {
  WaitLeftReleased();
  WaitLeftPressed();
  WaitLeftReleased();
}
