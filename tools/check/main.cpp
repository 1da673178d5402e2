// velmora-check DIR: reports every fault of a data directory as file:line: message,
// then every warning as file:line: warning: message. Exit 1 only for a fault.
#include <iostream>

#include "check.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: velmora-check DIR\n";
    return 2;
  }
  check::Report r = check::CheckData(argv[1]);
  for (const check::Fault& f : r.faults) std::cout << f.Text() << "\n";
  for (const check::Fault& f : r.warnings) std::cout << f.Text() << "\n";
  std::cout << "velmora-check: " << argv[1] << ": " << r.Summary() << "\n";
  return r.faults.empty() ? 0 : 1;
}
