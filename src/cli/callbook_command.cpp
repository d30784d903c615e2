#include "base/command_failure.h"
#include "callbook/file_import.h"
#include "cli/command_help.h"
#include "cli/commands.h"
#include "table/file_system.h"

namespace veldora::cli {
namespace {

constexpr Option kOptions[] = {{"--replace", false}};
constexpr std::string_view kLead = "veldora: callbook import: ";

}  // namespace

int run_callbook_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                         bool err_is_terminal, table::FileSystem& fs) {
  if (args.empty() || args[0] != "import") return fail(err, usage_line("callbook"), 2, kLead);
  const CommandLine line = read_command_line({args.begin() + 1, args.end()}, kOptions, 2);
  if (line.error || line.operands.empty()) return fail(err, usage_line("callbook"), 2, kLead);
  const std::string dir = line.operands.size() == 2 ? line.operands[1] : ".";
  try {
    return callbook::import_callbook_file(line.operands[0], dir, line.has("--replace"), out, err, err_is_terminal, fs);
  } catch (const CommandFailure& f) {
    return fail(err, f.line, f.status, kLead);
  }
}

int run_callbook_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                         bool err_is_terminal) {
  return run_callbook_command(args, out, err, err_is_terminal, table::posix_file_system());
}

}  // namespace veldora::cli
