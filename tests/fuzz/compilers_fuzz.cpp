// Arbitrary sources through the page, note, animation and tone compilers.
#include <string>
#include <string_view>

#include "anim.h"
#include "page.h"
#include "refer.h"
#include "tone.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view source(reinterpret_cast<const char*>(data), size);
  pagec::CompilePage(source);
  refc::CompileRefer({refc::Source{"a.vr", std::string(source)}});
  animc::CompileAnimation(source);
  tonec::CompileTune(source);
  return 0;
}
