// Arbitrary data directories through velmora-check: the input is cut at FFh
// bytes into the first page, the notes, an animation and a further page.
#include <string>
#include <vector>

#include "check.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzMachine m;
  static const char* kNames[] = {"vlmr", "refer", "anim", "muu"};
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFF && parts.size() < 4)
      parts.emplace_back();
    else
      parts.back() += char(data[i]);
  }
  for (size_t i = 0; i < 4; ++i) {
    if (i < parts.size())
      m.Write(kNames[i], parts[i]);
    else
      m.Remove(kNames[i]);
  }
  check::CheckData(DataDirectory);
  return 0;
}
