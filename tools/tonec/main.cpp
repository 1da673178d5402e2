// velmora-tonec SOURCE.tune OUTPUT: compiles a melody into a tone file.
#include <iostream>

#include "common/toolio.h"
#include "tone.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: velmora-tonec SOURCE.tune OUTPUT\n";
    return 2;
  }
  std::string source;
  if (!toolio::ReadFile(argv[1], source)) return 2;
  tonec::Result r = tonec::CompileTune(source);
  for (const tonec::Fault& f : r.warnings)
    std::cerr << argv[1] << ":" << f.line << ": " << f.message << " (warning)\n";
  for (const tonec::Fault& f : r.errors) std::cerr << argv[1] << ":" << f.line << ": " << f.message << "\n";
  if (!r.errors.empty()) return 1;
  return toolio::WriteFile(argv[2], r.file) ? 0 : 2;
}
