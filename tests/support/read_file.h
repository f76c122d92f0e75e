// The whole of a file as bytes ("" when it cannot be read).
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace test_support {

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace test_support
