// The files of other programs that the tests of the readers read.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace veldora::formats::testing {

inline std::string fixture(const std::string& name) {
  std::ifstream in(std::string(VELDORA_FORMATS_FIXTURES) + "/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace veldora::formats::testing
