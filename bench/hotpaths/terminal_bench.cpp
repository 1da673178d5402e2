// The terminal back end's frame: the video state mapped to cells and encoded
// as the bytes that bring the terminal from what it shows to the new screen.
// The byte counts are the terminal traffic of each frame.

#include <benchmark/benchmark.h>

#include <string>

#include "bench_support.h"
#include "pages/page_store.h"
#include "pages/page_view.h"
#include "platform/terminal/cells.h"
#include "platform/terminal/encoder.h"

namespace {

struct Screens {
  std::string top, scrolled, nextPage;
  Frame base;
};

// A page at a line, one line further, and a page-down further (23 lines, as
// the reader pages): the 1217-line page at line 100, or the first page
// (the shipped "vlmr", as bench/terminal shows it) from its top.
Screens PageScreens(bool longPage) {
  bench::SetUpReaderOnShippedData();
  if (longPage) LoadPage(bench::WriteLongPage());
  const int16_t top = longPage ? 100 : 1;
  Screens s;
  ViewState.topLine = top;
  DrawPage();
  s.top = bench::ScreenBytes();
  ViewState.topLine = int16_t(top + 1);
  DrawPage();
  s.scrolled = bench::ScreenBytes();
  ViewState.topLine = int16_t(top + 23);
  DrawPage();
  s.nextPage = bench::ScreenBytes();
  s.base = PC.CurrentFrame();
  return s;
}

// What the back end does for each present: all 2000 cells through the display
// rule into the grid, then the encoder.
void PresentToTerminal(term::ScreenEncoder& enc, term::Grid& grid, Frame f, const std::string& text,
                       std::string& out) {
  f.text = reinterpret_cast<const uint8_t*>(text.data());
  grid.Reset(80, 25);
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) grid.At(col - 1, row - 1) = term::CellOfFrame(f, col, row);
  enc.Encode(grid, out);
  enc.PlaceCursor(false, 0, 0, out);
}

// Arg 0: 1 = the exact palette as 24-bit colours, 0 = the 16 ANSI colours;
// arg 1: 1 = the long page, 0 = the first page. Alternates between two
// screens, so every iteration is the same kind of frame.
void Alternate(benchmark::State& state, const std::string Screens::*a, const std::string Screens::*b) {
  Screens s = PageScreens(state.range(1) != 0);
  term::ScreenEncoder enc;
  enc.options.truecolor = state.range(0) != 0;
  term::Grid grid;
  std::string out;
  PresentToTerminal(enc, grid, s.base, s.*a, out);
  size_t bytes = 0;
  bool flip = false;
  for (auto _ : state) {
    out.clear();
    PresentToTerminal(enc, grid, s.base, flip ? s.*a : s.*b, out);
    bytes += out.size();
    flip = !flip;
  }
  state.counters["bytes"] = benchmark::Counter(double(bytes), benchmark::Counter::kAvgIterations);
}

void TerminalOneLineScroll(benchmark::State& state) {
  Alternate(state, &Screens::top, &Screens::scrolled);
}
BENCHMARK(TerminalOneLineScroll)->ArgsProduct({{0, 1}, {1, 0}})->Unit(benchmark::kMicrosecond);

void TerminalPageDown(benchmark::State& state) {
  Alternate(state, &Screens::top, &Screens::nextPage);
}
BENCHMARK(TerminalPageDown)->ArgsProduct({{0, 1}, {1, 0}})->Unit(benchmark::kMicrosecond);

// The whole screen (the long page) onto a cleared terminal: the first frame,
// or after a resize. Arg: the palette as above.
void TerminalFullRedraw(benchmark::State& state) {
  Screens s = PageScreens(true);
  term::ScreenEncoder enc;
  enc.options.truecolor = state.range(0) != 0;
  term::Grid grid;
  std::string out;
  size_t bytes = 0;
  for (auto _ : state) {
    out.clear();
    enc.Invalidate();
    PresentToTerminal(enc, grid, s.base, s.top, out);
    bytes += out.size();
  }
  state.counters["bytes"] = benchmark::Counter(double(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(TerminalFullRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
