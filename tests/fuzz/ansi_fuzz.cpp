// Animation files through the animation player.
#include "fuzz_support.h"
#include "media/ansi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzMachine m;
  m.Reset();
  m.Write("anim", data, size);
  m.Run([] { PlayAnsi("anim"); });
  return 0;
}
