// velmora-refc OUTPUT NOTES.vr...: compiles the notes, in the order given, into the reference file.
#include <iostream>

#include "common/toolio.h"
#include "refer.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: velmora-refc OUTPUT NOTES.vr...\n";
    return 2;
  }
  std::vector<refc::Source> sources;
  for (int i = 2; i < argc; ++i) {
    std::string text;
    if (!toolio::ReadFile(argv[i], text)) return 2;
    sources.push_back({argv[i], text});
  }
  refc::Result r = refc::CompileRefer(sources);
  for (const refc::Fault& f : r.warnings) std::cerr << f.Text() << " (warning)\n";
  for (const refc::Fault& f : r.errors) std::cerr << f.Text() << "\n";
  if (!r.errors.empty()) return 1;
  return toolio::WriteFile(argv[1], r.file) ? 0 : 2;
}
