// velmora-tonec SOURCE.tune OUTPUT: compiles a melody into a tone file.
#include <fstream>
#include <iostream>
#include <sstream>

#include "tone.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: velmora-tonec SOURCE.tune OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot open\n";
    return 2;
  }
  std::stringstream source;
  source << in.rdbuf();
  tonec::Result r = tonec::CompileTune(source.str());
  for (const tonec::Fault& f : r.warnings)
    std::cerr << argv[1] << ":" << f.line << ": " << f.message << " (warning)\n";
  for (const tonec::Fault& f : r.errors) std::cerr << argv[1] << ":" << f.line << ": " << f.message << "\n";
  if (!r.errors.empty()) return 1;
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << r.file;
  if (!out.flush()) {
    std::cerr << argv[2] << ": cannot write\n";
    return 2;
  }
  return 0;
}
