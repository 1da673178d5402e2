// Arbitrary sources through the page, note, animation and tone compilers. The
// first byte chooses the compiler ('0' page, '1' notes, '2' animation, '3'
// tune, or any byte by its value mod 4) and the rest is its source: one
// compiler an input runs four times as many inputs, and the fuzzer keeps what
// each compiler does with them apart.
#include <string>
#include <string_view>

#include "anim.h"
#include "page.h"
#include "refer.h"
#include "tone.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string_view source(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 4) {
    case 0:
      pagec::CompilePage(source);
      break;
    case 1:
      refc::CompileRefer({refc::Source{"a.vr", std::string(source)}});
      break;
    case 2:
      animc::CompileAnimation(source);
      break;
    default:
      tonec::CompileTune(source);
      break;
  }
  return 0;
}
