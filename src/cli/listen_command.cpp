/*
 * Fills app::ListenOptions from the command line and the environment and runs the listener, whose
 * status it returns.
 */
#include "app/listen.h"
#include "cli/command_help.h"
#include "cli/commands.h"
#include "cli/screen_options.h"

namespace veldora::cli {
namespace {

constexpr Option kListenOptions[] = {{"--wsjtx", true, "VELDORA_WSJTX"}, {"--band"}, {"--prop"}};

}  // namespace

int run_listen_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, Env env) {
  const CommandLine line = read_command_line(args, kListenOptions, 1, env);
  if (line.error) return fail(err, line.error->text(), 2, "veldora listen: ");
  app::ListenOptions o;
  if (!line.operands.empty()) o.dir = line.operands[0];
  std::string why;
  // why keeps the first problem: the later checks run only while it is empty, so a wrong --wsjtx
  // is reported before a wrong --band.
  if (const Setting& w = line.setting("--wsjtx"); w.given()) why = w.problem(check_wsjtx(w.value, o.where));
  if (const Setting& b = line.setting("--band"); why.empty() && b.given()) why = b.problem(check_band(b.value, o.band));
  if (const Setting& p = line.setting("--prop"); why.empty() && p.given()) why = p.problem(check_prop(p.value, o.prop));
  // check_wsjtx lets the empty text pass as the default endpoint, so "--wsjtx=" gets this far and
  // has to be refused here.
  if (why.empty() && line.has("--wsjtx") && line.setting("--wsjtx").value.empty())
    why = "option --wsjtx needs a value";
  if (!why.empty()) return fail(err, why, 2, "veldora listen: ");
  return app::run_listen(o, out, err);
}

}  // namespace veldora::cli
