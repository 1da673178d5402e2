#pragma once
// File input and output shared by the authoring tools' command lines.

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace toolio {

// Reads a whole file; prints "PATH: cannot open" and returns false if it cannot.
inline bool ReadFile(const char* path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << path << ": cannot open\n";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  out = text.str();
  return true;
}

// Writes a whole file; prints "PATH: cannot write" and returns false if it cannot.
inline bool WriteFile(const char* path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out.flush()) {
    std::cerr << path << ": cannot write\n";
    return false;
  }
  return true;
}

}  // namespace toolio
