// The window's renderer: a whole 720 x 400 frame, and the frames that redraw
// only the text rows that changed.

#include <benchmark/benchmark.h>

#include <cstring>

#include "bench_support.h"
#include "platform/render.h"

namespace {

void RenderFullFrame(benchmark::State& state) {
  bench::SetUpReaderOnShippedData();
  const Frame frame = PC.CurrentFrame();
  Image image;
  for (auto _ : state) {
    RenderFrame(frame, image);
    benchmark::DoNotOptimize(image.pixels.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 720 * 400);
}
BENCHMARK(RenderFullFrame)->Unit(benchmark::kMicrosecond);

// Arg = changed rows: 1 (the thumb), 2 (the pointer crossing into the next
// row), 24 (a scrolled page).
void RenderChangedRows(benchmark::State& state) {
  bench::SetUpReaderOnShippedData();
  const Frame frame = PC.CurrentFrame();
  Image image;
  RenderFrame(frame, image);
  const int rows = int(state.range(0));
  uint32_t mask = 0;
  if (rows == 1) mask = 1u << 4;
  else if (rows == 2) mask = (1u << 11) | (1u << 12);
  else for (int r = 1; r < 25; ++r) mask |= 1u << r;
  for (auto _ : state) {
    RenderTextRows(frame, image, mask);
    benchmark::DoNotOptimize(image.pixels.data());
  }
}
BENCHMARK(RenderChangedRows)->Arg(1)->Arg(2)->Arg(24)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
