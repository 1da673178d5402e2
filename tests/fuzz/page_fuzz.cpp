// Page files through the page loader, the page view at several top lines and
// the link scan at every cell of the page area.
#include "fuzz_support.h"
#include "pages/page_store.h"
#include "pages/page_view.h"
#include "reader/links.h"
#include "support/drivers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzMachine m;
  m.Reset();
  AllocatePageStore();
  m.Write("sivu", data, size);
  bool loaded = false;
  m.Run([&] {
    LoadPage("sivu");
    loaded = true;
  });
  if (!loaded) return 0;
  int last = ViewState.lineCount - 23;
  for (int top : {1, 2, last, kMaxPageLines - 23}) {
    if (top < 1 || top + 23 > kMaxPageLines) continue;
    ViewState.topLine = int16_t(top);
    DrawPage();
  }
  ViewState.topLine = 1;
  // The links' targets do not exist here: an activation ends in its failure.
  for (int row = 2; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) {
      PointAt(col, row);
      m.Run([] { ScanLinks(); });
      if (ViewState.topLine != 1) return 0;  // a page link loaded another page
    }
  return 0;
}
