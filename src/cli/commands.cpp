/*
 * Turns the words of the command line into one exit status. run puts the last-resort handlers
 * around run_line, which gathers the process's streams and environment into an Io and answers a
 * request for help. Otherwise run_line hands the words after the first to the table entry of that
 * name, and a line that matches no entry goes to the screen program. The front ends differ in
 * their parameters, so the table fits each to the one function type of Command::run.
 */
#include "cli/commands.h"

#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <new>

#include "app/program.h"
#include "base/error.h"
#include "cli/command_help.h"
#include "cli/screen_options.h"
#include "cli/usage.h"

namespace veldora::cli {
namespace {

using Words = std::vector<std::string>;

std::optional<std::string> getenv_opt(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  // Copied, because the storage getenv points to may change when the environment does.
  return std::string(v);
}

int prefixes(const Words& words, const Io& io) {
  // Without options even a word such as "-x" is an operand; a third word is an error and ends in
  // the usage line, as does no word at all.
  const CommandLine line = read_command_line(words, {}, 2);
  if (line.error || line.operands.empty()) return fail(io.err, usage_line("prefixes"));
  return run_prefixes_command(line.operands[0], line.operands.size() == 2 ? line.operands[1] : ".", io.out, io.err);
}

// The lambdas must stay without captures: only then do they convert to the plain function pointer
// in Command.
constexpr Command kCommands[] = {
    {"init", [](const Words& words, const Io& io) { return run_init_command(words, io.out, io.err); }},
    {"demo", [](const Words& words, const Io& io) { return run_demo_command(words, io.out, io.err); }},
    {"prefixes", prefixes},
    {"squares", [](const Words& words, const Io& io) { return run_squares_command(words, io.env, io.out, io.err); }},
    {"callbook",
     [](const Words& words, const Io& io) { return run_callbook_command(words, io.out, io.err, io.err_is_terminal); }},
    {"adif",
     [](const Words& words, const Io& io) {
       return run_adif_command(words, io.out, io.err, {io.env, io.err_is_terminal});
     }},
    {"edi", [](const Words& words, const Io& io) { return run_edi_command(words, io.err, io.err_is_terminal); }},
    {"stats", [](const Words& words, const Io& io) { return run_stats_command(words, io.out, io.err, io.env); }},
    {"map", [](const Words& words, const Io& io) { return run_map_command(words, io.out, io.err, io.env); }},
    {"listen", [](const Words& words, const Io& io) { return run_listen_command(words, io.out, io.err, io.env); }},
};

// The screen program, after its options.
int run_screen(const std::vector<std::string>& args, const Io& io) {
  const ParseResult parsed = parse_options(args, io.env);
  if (!parsed.error.empty()) return fail(io.err, parsed.error + " (see --help)");
  if (parsed.options.help) {
    io.out << usage_text();
    return 0;
  }
  if (parsed.options.version) {
    io.out << version_text();
    return 0;
  }
  return app::run_screen_program(parsed.options);
}

int run_line(const std::vector<std::string>& args) {
  const Io io{std::cout, std::cerr, getenv_opt, ::isatty(STDERR_FILENO) == 1};
  if (auto help = command_help(args, usage_text())) {
    io.out << *help;
    return 0;
  }
  // Only the first word can name a command: in "--call X stats" it is "--call", so the line goes
  // to the screen program, which takes no operands and refuses "stats".
  if (!args.empty())
    for (const Command& c : kCommands)
      if (c.name == args[0]) return c.run({args.begin() + 1, args.end()}, io);
  return run_screen(args, io);
}

}  // namespace

std::span<const Command> commands() { return kCommands; }

int fail(std::ostream& err, const std::string& line, int status, std::string_view lead) {
  err << lead << line << "\n";
  return status;
}

int run(const std::vector<std::string>& args) {
  try {
    return run_line(args);
  } catch (const Error& e) {
    std::cerr << "veldora: " << e.what() << "\n";
  } catch (const std::bad_alloc&) {
    // bad_alloc is a std::exception, so its handler has to stand before the general one to be
    // reached.
    std::cerr << "veldora: out of memory\n";
  } catch (const std::exception& e) {
    std::cerr << "veldora: unexpected failure: " << e.what() << "\n";
  } catch (...) {
    std::cerr << "veldora: unexpected failure\n";
  }
  return 1;
}

}  // namespace veldora::cli
