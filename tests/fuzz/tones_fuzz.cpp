// Tone files through the tone player, at both note lengths.
#include "fuzz_support.h"
#include "media/tones.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzMachine m;
  m.Reset();
  m.Write("tune", data, size);
  m.Write("3imagine", data, size);
  m.Run([] { PlayTones("tune"); });
  m.Run([] { PlayTones("3imagine"); });
  return 0;
}
