// velmora-refc OUTPUT NOTES.vr...: compiles the notes, in the order given, into the reference file.
#include <fstream>
#include <iostream>
#include <sstream>

#include "refer.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: velmora-refc OUTPUT NOTES.vr...\n";
    return 2;
  }
  std::vector<refc::Source> sources;
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::cerr << argv[i] << ": cannot open\n";
      return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    sources.push_back({argv[i], text.str()});
  }
  refc::Result r = refc::CompileRefer(sources);
  for (const refc::Fault& f : r.warnings) std::cerr << f.Text() << " (warning)\n";
  for (const refc::Fault& f : r.errors) std::cerr << f.Text() << "\n";
  if (!r.errors.empty()) return 1;
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << r.file;
  if (!out.flush()) {
    std::cerr << argv[1] << ": cannot write\n";
    return 2;
  }
  return 0;
}
