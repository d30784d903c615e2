// `veldora adif export` and `veldora adif import`: the log and ADIF files.
//
// Both take the data directory's lock for their whole run and end with a
// status: 0 done, 1 an import that met damaged records (the rest went in),
// 2 nothing done or a failure, after one line on err naming the file and
// the reason. The summary goes to err, so that an export to standard
// output stays a clean file.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace veldora::app {

struct AdifEnv {
  std::optional<std::string> (*env)(const char*) = nullptr;  // VELDORA_CALL, VELDORA_LOCATOR
  bool progress = false;  // draw a progress bar on err (it is a terminal)
};

// args are the words after "adif".
int run_adif_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const AdifEnv& env);

}  // namespace veldora::app
