// velmora-pagec SOURCE.vp OUTPUT: compiles one page source into a page file.
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "common/toolio.h"
#include "page.h"
#include "platform/cp437.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: velmora-pagec SOURCE.vp OUTPUT\n";
    return 2;
  }
  std::string source;
  if (!toolio::ReadFile(argv[1], source)) return 2;
  // The reader keeps page names of at most 8 CP437 characters.
  std::string name = std::filesystem::path(argv[2]).filename().string();
  bool ok = true;
  std::string cpName = Utf8ToCp437(name, &ok);
  if (!ok || cpName.empty() || cpName.size() > 8) {
    std::cerr << argv[1] << ":1: page name '" << name << "' is not 1-8 CP437 characters\n";
    return 1;
  }
  pagec::Result r = pagec::CompilePage(source);
  for (const markup::Diagnostic& d : r.errors) std::cerr << markup::Format(argv[1], d) << "\n";
  if (!r.errors.empty()) return 1;
  return toolio::WriteFile(argv[2], r.file) ? 0 : 2;
}
