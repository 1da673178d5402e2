// Page files through the page loader, one draw at the top and one at the
// end, and the link scan at the cells of the input's own first links and at a
// few others. The whole page area is not scanned: a scan costs two polls a
// link, and the cells of no link all take the same way through it.
#include <algorithm>
#include <utility>
#include <vector>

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
  // A link of the page may name the page itself as a tune, an animation or a
  // picture; their own targets play those, and a page played as a long tune
  // costs a thousand times a page. Gone from the directory, it fails at once.
  m.Remove("sivu");
  const int last = std::max(1, std::min<int>(ViewState.lineCount, kMaxPageLines) - 23);
  for (int top : {last, 1}) {
    ViewState.topLine = int16_t(top);
    DrawPage();
  }
  // (top line, column, row) of each scan.
  struct Spot {
    int top, column, row;
  };
  std::vector<Spot> spots = {{1, 1, 2}, {1, 40, 13}, {last, 80, 25}};
  const int links = std::min<int>(ViewState.linkCount, 4);
  for (int k = 1; k <= links; ++k) {
    const PageLink& link = LinkTable[k];
    int top = std::clamp(link.line - 11, 1, std::max(1, kMaxPageLines - 23));
    int row = std::clamp(link.line - top + 2, 2, 25);
    for (int column : {int(link.firstColumn), int(link.lastColumn)})
      spots.push_back({top, std::clamp(column, 1, 80), row});
  }
  for (const Spot& s : spots) {
    ViewState.topLine = int16_t(s.top);
    PointAt(s.column, s.row);
    m.Run([] { ScanLinks(); });
  }
  return 0;
}
