/*
 * Settles the directory and the own call sign for the squares command and has
 * app::write_own_square_file write the file, passing on whether --replace was given.
 */
#include <new>

#include "app/own_square_file.h"
#include "base/text.h"
#include "cli/command_help.h"
#include "cli/commands.h"

namespace veldora::cli {
namespace {

constexpr Option kOptions[] = {{"--call", true, "VELDORA_CALL"}, {"--replace", false}};

}  // namespace

int run_squares_command(const std::vector<std::string>& args, Env env, std::ostream& out, std::ostream& err) {
  const CommandLine line = read_command_line(args, kOptions, 1, env);
  if (line.error) return fail(err, line.error->kind == LineError::Kind::needs_value ? line.error->text() : usage_line("squares"));
  const std::string dir = line.operands.empty() ? std::string() : line.operands[0];
  // No operand at all is allowed and leaves dir empty; an operand that is itself empty or begins
  // with "-" is refused.
  if (!line.operands.empty() && (dir.empty() || dir[0] == '-')) return fail(err, usage_line("squares"));
  const std::string call = upper_ascii(line.setting("--call").value);
  // Catches a call given nowhere as well as an empty "--call=".
  if (call.empty()) return fail(err, "squares needs the own call sign: --call CALL or VELDORA_CALL");
  try {
    return run_work(err, "veldora: ", [&] {
      app::write_own_square_file(dir, call, line.has("--replace"), out);
      return 0;
    });
  } catch (const std::bad_alloc&) {
    // run_work does not catch bad_alloc, so it is ended here, with status 2 by default.
    return fail(err, "out of memory");
  }
}

}  // namespace veldora::cli
