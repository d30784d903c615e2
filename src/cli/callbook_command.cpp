/*
 * Reads the words of `callbook export` and `callbook import` and passes them to the function that
 * does the work, run through run_work with a lead naming the command. A refused command line
 * returns status 2 before any callbook file is touched.
 */
#include "base/command_failure.h"
#include "callbook/file_export.h"
#include "callbook/file_import.h"
#include "cli/command_help.h"
#include "cli/commands.h"
#include "table/file_system.h"

namespace veldora::cli {
namespace {

constexpr Option kImportOptions[] = {{"--replace", false}};
constexpr Option kExportOptions[] = {{"--call3"}};

}  // namespace

int run_callbook_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                         bool err_is_terminal, table::FileSystem& fs) {
  // An empty list ends in the synopsis below, so args.begin() + 1 is valid further down.
  const std::string what = args.empty() ? "" : args[0];
  if (what != "export" && what != "import") {
    err << command_synopsis("callbook");
    return 2;
  }
  const std::string lead = "veldora: callbook " + what + ": ";
  if (what == "export") {
    // The one operand is the data directory; the file to write comes as the value of --call3.
    const CommandLine line = read_command_line({args.begin() + 1, args.end()}, kExportOptions, 1);
    if (line.error) return fail(err, line.error->text(), 2, lead);
    const std::string* file = line.value("--call3");
    if (!file) return fail(err, "callbook export needs --call3 FILE, the station list to write", 2, lead);
    const std::string dir = line.operands.empty() ? "." : line.operands[0];
    return run_work(err, lead, [&] { return callbook::export_call3_file(*file, dir, out, err, fs); });
  }
  const CommandLine line = read_command_line({args.begin() + 1, args.end()}, kImportOptions, 2);
  // Every refusal, a missing FILE included, is answered with the same usage line.
  if (line.error || line.operands.empty()) return fail(err, usage_line("callbook"), 2, lead);
  const std::string dir = line.operands.size() == 2 ? line.operands[1] : ".";
  return run_work(err, lead, [&] {
    return callbook::import_callbook_file(line.operands[0], dir, line.has("--replace"), out, err, err_is_terminal, fs);
  });
}

// The same command on the real file system; the form above lets the caller choose another.
int run_callbook_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                         bool err_is_terminal) {
  return run_callbook_command(args, out, err, err_is_terminal, table::posix_file_system());
}

}  // namespace veldora::cli
