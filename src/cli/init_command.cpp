/*
 * Accepts at most one word, the directory, refuses one that begins with "-", and returns the
 * status of app::init_data_dir, which gets an empty name when none is given.
 */
#include "app/first_run.h"
#include "cli/command_help.h"
#include "cli/commands.h"

namespace veldora::cli {

int run_init_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const CommandLine line = read_command_line(args, {}, 1);
  const std::string dir = line.operands.empty() ? std::string() : line.operands[0];
  if (line.error || (!dir.empty() && dir[0] == '-')) return fail(err, usage_line("init"));
  return app::init_data_dir(dir, app::shipped_table_places(), out, err);
}

}  // namespace veldora::cli
