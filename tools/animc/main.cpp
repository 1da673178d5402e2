// velmora-animc SOURCE.anim OUTPUT: compiles an animation source into an animation file.
#include <iostream>

#include "anim.h"
#include "common/toolio.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: velmora-animc SOURCE.anim OUTPUT\n";
    return 2;
  }
  std::string source;
  if (!toolio::ReadFile(argv[1], source)) return 2;
  animc::Result r = animc::CompileAnimation(source);
  for (const animc::Fault& f : r.errors) std::cerr << argv[1] << ":" << f.line << ": " << f.message << "\n";
  if (!r.errors.empty()) return 1;
  return toolio::WriteFile(argv[2], r.file) ? 0 : 2;
}
