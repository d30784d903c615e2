/*
 * Reads the directory, size and seed of the demonstration station, refuses what lies out of range
 * and has app::make_demo_station do the work. The checks all come before that call, so a refused
 * command line makes nothing.
 */
#include <charconv>
#include <cstdint>
#include <new>

#include "app/demo_data.h"
#include "cli/command_help.h"
#include "cli/commands.h"

namespace veldora::cli {
namespace {

constexpr Option kOptions[] = {{"--size"}, {"--seed"}};

bool parse_number(const std::string& s, std::uint64_t& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  // The whole text must be the number: from "12x" from_chars reads 12 but stops before the end. A
  // minus sign and a number too large for 64 bits fail through ec.
  return ec == std::errc() && p == end && !s.empty();
}

}  // namespace

int run_demo_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const CommandLine line = read_command_line(args, kOptions, 1);
  if (line.error) {
    const bool no_value = line.error->kind == LineError::Kind::needs_value;
    return fail(err, no_value ? line.error->name + " needs a whole number" : usage_line("demo"));
  }
  std::uint64_t size = app::demo_default_size, seed = app::demo_default_seed;
  // Each default stays in place unless its option was given.
  for (const auto& [name, into] : {std::pair{"--size", &size}, std::pair{"--seed", &seed}})
    if (const std::string* v = line.value(name); v && !parse_number(*v, *into))
      return fail(err, std::string(name) + " needs a whole number");
  const std::string dir = line.operands.empty() ? std::string() : line.operands[0];
  if (dir.empty() || dir[0] == '-') return fail(err, usage_line("demo"));
  // Checked while size is still 64 bits wide, before the cast to int below.
  if (size < 1 || size > app::demo_max_size)
    return fail(err, "--size must lie between 1 and " + std::to_string(app::demo_max_size));
  try {
    return run_work(err, "veldora: ", [&] {
      app::make_demo_station(dir, static_cast<int>(size), seed, out);
      return 0;
    });
  } catch (const std::bad_alloc&) {
    // run_work ends only a CommandFailure or an Error; memory running out passes through it to
    // here and gives status 1 instead of 2.
    return fail(err, "out of memory making the demonstration data", 1);
  } catch (const std::exception& e) {
    return fail(err, std::string("making the demonstration data failed: ") + e.what(), 1);
  }
}

}  // namespace veldora::cli
