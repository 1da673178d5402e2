// "refer" through the reference pop-up with several targets.
#include "fuzz_support.h"
#include "media/reference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzMachine m;
  m.Reset();
  m.Write("refer", data, size);
  for (const char* target : {"1", "7", "12", "0", "abc", "99", "-3", "$1F"}) {
    m.Run([&] { ShowReference(target); });
    PC.mouse.buttons = 0;
  }
  return 0;
}
