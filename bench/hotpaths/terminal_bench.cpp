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

// The long page at line 100, one line further, and one page further.
Screens PageScreens() {
  bench::SetUpReaderOnShippedData();
  LoadPage(bench::WriteLongPage());
  Screens s;
  ViewState.topLine = 100;
  DrawPage();
  s.top = bench::ScreenBytes();
  ViewState.topLine = 101;
  DrawPage();
  s.scrolled = bench::ScreenBytes();
  ViewState.topLine = 124;
  DrawPage();
  s.nextPage = bench::ScreenBytes();
  s.base = PC.CurrentFrame();
  return s;
}

// What the back end does for each present: all 2000 cells through the display
// rule into the grid, then the encoder.
void PresentToTerminal(term::ScreenEncoder& enc, term::Grid& grid, Frame f, const std::string& text, std::string& out) {
  f.text = reinterpret_cast<const uint8_t*>(text.data());
  grid.Reset(80, 25);
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) grid.At(col - 1, row - 1) = term::CellOfFrame(f, col, row);
  enc.Encode(grid, out);
  enc.PlaceCursor(false, 0, 0, out);
}

// Arg 1 = the exact palette as 24-bit colours, 0 = the 16 ANSI colours.
// Alternates between two screens, so every iteration is the same kind of frame.
void Alternate(benchmark::State& state, const std::string Screens::*a, const std::string Screens::*b) {
  Screens s = PageScreens();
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

void TerminalOneLineScroll(benchmark::State& state) { Alternate(state, &Screens::top, &Screens::scrolled); }
BENCHMARK(TerminalOneLineScroll)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void TerminalPageDown(benchmark::State& state) { Alternate(state, &Screens::top, &Screens::nextPage); }
BENCHMARK(TerminalPageDown)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The whole screen onto a cleared terminal (the first frame, or after a resize).
void TerminalFullRedraw(benchmark::State& state) {
  Screens s = PageScreens();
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
