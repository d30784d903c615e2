// Running tests/table/dbf_interop.py with the system's Python.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <optional>
#include <string>

namespace veldora::table::testing {

// The script's output, or nullopt (and a failure of the calling test)
// when its readers are missing or it failed.
inline std::optional<std::string> run_interop(const std::string& args) {
  const std::string cmd = "/usr/bin/python3 " VELDORA_TABLE_TEST_DIR "/dbf_interop.py " + args;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return std::nullopt;
  std::string out;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  int status = ::pclose(p);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
    ADD_FAILURE() << "/usr/bin/python3 lacks dbfread or dbf (scripts/install-test-deps.sh installs python3-dbfread "
                     "and python3-dbf):\n"
                  << out;
    return std::nullopt;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    ADD_FAILURE() << cmd << " failed:\n" << out;
    return std::nullopt;
  }
  return out;
}

}  // namespace veldora::table::testing
