// The environment variables of a test case, looked up as the program looks
// up its own.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace veldora::test {

inline std::map<std::string, std::string> fake_env;

inline std::optional<std::string> lookup(const char* name) {
  auto it = fake_env.find(name);
  if (it == fake_env.end()) return std::nullopt;
  return it->second;
}

}  // namespace veldora::test
