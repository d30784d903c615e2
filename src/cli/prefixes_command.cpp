/*
 * Runs the conversion of a country file into a data directory and turns a failure into one line
 * and a status. A CommandFailure brings its own line and status; other standard exceptions give 1
 * and name the country file.
 */
#include <new>

#include "base/command_failure.h"
#include "cli/commands.h"
#include "log/prefix/country_conversion.h"

namespace veldora::cli {

int run_prefixes_command(const std::string& cty_path, const std::string& dir_arg, std::ostream& out,
                         std::ostream& err) {
  constexpr std::string_view lead = "veldora prefixes: ";
  const std::string dir = dir_arg.empty() ? "." : dir_arg;
  try {
    prefix::convert_country_file(cty_path, dir, out);
    return 0;
  } catch (const CommandFailure& f) {
    return fail(err, f.line, f.status, lead);
  } catch (const std::bad_alloc&) {
    return fail(err, "out of memory converting " + cty_path, 1, lead);
  } catch (const std::exception& e) {
    return fail(err, "converting " + cty_path + " failed: " + e.what(), 1, lead);
  }
}

}  // namespace veldora::cli
