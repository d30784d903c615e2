// The command line: main's way into the screen program or into one of the
// commands that work on a data directory without the screen.
//
// `veldora COMMAND ...` runs the command of that name from the table of
// commands; `veldora COMMAND ... --help` shows that command's part of the
// usage text; any other command line starts the screen program with its
// options. Every command reads its words with the one reader
// (cli/command_line.h), takes the data directory's lock while it works,
// ends a failure with one line on the error stream that begins with
// "veldora" and names the file and the reason, and returns its exit status:
// 0 done, 1 done in part or a failure of the program itself, 2 refused or
// failed.
#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/command_failure.h"
#include "base/error.h"
#include "cli/command_line.h"

namespace veldora::table {
class FileSystem;
}

namespace veldora::cli {

// args without the program name; returns the exit status. Whatever a
// command or the program throws past its own handling ends it with one
// line, never with an abort.
int run(const std::vector<std::string>& args);

// Where a command writes and what it may ask of its surroundings.
struct Io {
  std::ostream& out;
  std::ostream& err;
  Env env = nullptr;
  bool err_is_terminal = false;  // a progress bar may be drawn on err
};

struct Command {
  std::string_view name;  // the first word
  int (*run)(const std::vector<std::string>& words, const Io& io);  // words: those after the name
};
// The commands, in the order of the usage text.
std::span<const Command> commands();

// Ends a command: lead and line on err; returns status.
int fail(std::ostream& err, const std::string& line, int status = 2, std::string_view lead = "veldora: ");
// Runs a command's work, which returns the status, and ends a
// CommandFailure or an Error that it throws with one line after lead: the
// failure's line and status, or the Error's failure line and 2.
template <class Work>
int run_work(std::ostream& err, std::string_view lead, Work&& work) {
  try {
    return work();
  } catch (const CommandFailure& f) {
    return fail(err, f.line, f.status, lead);
  } catch (const Error& e) {
    return fail(err, failure_line(e.report()), 2, lead);
  }
}

// The commands' front ends; args are the words after the command's name.
// `veldora init [DIR]`
int run_init_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// `veldora demo DIR [--size N] [--seed S]`
int run_demo_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// `veldora prefixes CTY.DAT [DIR]`, its two operands read; an empty dir is
// the current directory.
int run_prefixes_command(const std::string& cty_path, const std::string& dir, std::ostream& out, std::ostream& err);
// `veldora squares [DIR] [--call CALL] [--replace]`; the call from --call
// or else VELDORA_CALL.
int run_squares_command(const std::vector<std::string>& args, Env env, std::ostream& out, std::ostream& err);
// `veldora callbook import FILE [DIR] [--replace]` and `veldora callbook
// export --call3 FILE [DIR]`, the data directory's files on fs.
int run_callbook_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                         bool err_is_terminal, table::FileSystem& fs);
int run_callbook_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                         bool err_is_terminal);
// `veldora adif export ...` and `veldora adif import ...`. The summary goes
// to err, so that an export to standard output stays a clean file; an
// import that met damaged records (the rest went in) ends with 1.
struct AdifEnv {
  Env env = nullptr;      // VELDORA_CALL, VELDORA_LOCATOR
  bool progress = false;  // draw a progress bar on err (it is a terminal)
};
int run_adif_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const AdifEnv& env);
// `veldora edi import FILE... [--dir DIR] [--band B] [--prop PP]
// [--dry-run]`: the summary and the named files and lines go to err; done
// in part (files or lines skipped as damaged or of another band) ends with 1.
int run_edi_command(const std::vector<std::string>& args, std::ostream& err, bool progress);
// `veldora stats ...` and `veldora map ...`; the own locator from
// --locator or else VELDORA_LOCATOR.
int run_stats_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, Env env);
int run_map_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, Env env);
// `veldora listen [DIR] [--wsjtx [ADDRESS:]PORT] [--band BAND] [--prop XX]`;
// where to hear from --wsjtx or else VELDORA_WSJTX. Runs until stopped.
int run_listen_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, Env env);

}  // namespace veldora::cli
