#include "reader/browse_menu.h"

#include "display/font.h"
#include "display/screen.h"
#include "mouse/mouse.h"
#include "pages/history.h"
#include "pages/page_store.h"
#include "reader/menu_bar.h"
#include "reader/topic_map.h"

const char* const BrowseItems[4] = {
    nullptr,
    "Kartta            ",
    "Sis\x84llysluettelo  ",
    "Palaa             ",
};

namespace {

bool Within(int v, int low, int high) {
  return v >= low && v <= high;
}

void Choose(int item) {
  CurrentBrowseItem = int16_t(item);
  DrawBrowseItems();
}

void OpenContents() {
  Choose(2);
  History.Current().topLine = ViewState.topLine;
  PushHistory("vlmr", 1);
  LoadPage("vlmr");
  ViewState.topLine = 1;
}

void GoBack() {
  Choose(3);
  Back();
}

void OpenMap() {
  Choose(1);
  WaitLeftReleased();
  RunTopicMap();
}

}  // namespace

void ResetBrowseMenu() { CurrentBrowseItem = ReaderState{}.CurrentBrowseItem; }

void DrawBrowseItems() {
  HideMouse();
  for (int i = 1; i <= 3; ++i) {
    CurrentAttr = i == CurrentBrowseItem ? 0x70 : 0x17;
    WriteStyled(BrowseItems[i], 24, uint8_t(i + 2));
  }
  ShowMouse();
}

void BrowseMenu() {
  HideMouse();
  PushScreen();
  const KeptConsole kept = KeepConsole();
  CurrentStyle = 1;
  MarkTitleCells(kBrowseTitle);
  MarkTitleEdges(kBrowseTitle);
  DrawFrame(23, 2, 42, 6, 7, 1, 1);
  ShowMouse();
  DrawBrowseItems();
  WaitLeftReleased();

  for (bool close = false; !close;) {
    if (LeftButtonDown() && (!Within(MouseColumn(), 23, 42) || !Within(MouseRow(), 2, 6))) close = true;
    if (LeftButtonDown() && Within(MouseColumn(), 24, 41)) {
      switch (MouseRow()) {
        case 3:
          OpenMap();
          close = true;
          break;
        case 4:
          OpenContents();
          close = true;
          break;
        case 5:
          GoBack();
          close = true;
          break;
        default:
          break;  // the frame
      }
    }
  }

  CloseMenuScreen(kept);
  while (LeftButtonDown() || RightButtonDown()) {
  }
}
