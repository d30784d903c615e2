/*
 * Converts a country file in fixed stages: read it, check and lock the directory, generate the
 * rows, check them, write them, and report. A stage that fails prints one line on err and returns
 * before the next begins, so out stays empty unless the table was written. The outer function
 * turns exceptions that escape the stages into status 1.
 */
#include "log/prefix/prefixes_command.h"

#include <cstring>
#include <iostream>
#include <new>
#include <sys/stat.h>

#include "base/error.h"
#include "formats/country_file.h"
#include "log/prefix/country_match.h"
#include "log/prefix/prefix_lookup.h"
#include "log/prefix/prefix_rows.h"
#include "log/prefix/prefix_table_file.h"
#include "schema/data_dir.h"

namespace veldora::prefix {
namespace {

int convert(const std::string& cty_path, const std::string& dir, std::ostream& out, std::ostream& err) {
  formats::cty::CountryFile file = formats::cty::read_country_file(cty_path);
  if (!file.error.empty()) {
    err << "veldora prefixes: " << cty_path << " " << file.error << "\n";
    return 2;
  }
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    err << "veldora prefixes: " << dir << " is not a directory\n";
    return 2;
  }
  // Declared at function level so that it lives until convert returns, which covers generating,
  // checking and writing.
  table::DirLock lock;
  if (std::string problem = schema::lock_data_dir(lock, dir); !problem.empty()) {
    err << "veldora prefixes: " << problem << "\n";
    return 2;
  }
  // This has to come before the CountryMatch is built. With a 7-character prefix still in the
  // entities, match would give calls an answer that a 6-character row cannot express, and the
  // check below would compare the rows with it.
  const std::vector<std::string> dropped = drop_long_prefixes(file.entities);
  const CountryMatch match(file.entities);
  const std::vector<PrefixRow> rows = generate_prefix_rows(match);
  const std::vector<std::string> wrong = check_prefix_rows(match, rows);
  if (!wrong.empty()) {
    err << "veldora prefixes: the table made from " << cty_path << " would give " << wrong.front()
        << " another country than the file does; nothing written\n";
    return 1;
  }
  // Only the write sits inside this try, so an Error caught here gives status 2, while one from an
  // earlier stage leaves convert. The system's own message is preferred when the report carries an
  // errno.
  try {
    write_prefix_table(rows, dir);
  } catch (const Error& e) {
    const ErrorReport& r = e.report();
    err << "veldora prefixes: cannot write " << (r.name.empty() ? dir : r.name) << ": "
        << (r.os_error ? std::strerror(r.os_error) : r.text) << "\n";
    return 2;
  }
  for (const std::string& s : file.shortened) out << "code shortened to 4 characters: " << s << "\n";
  for (const std::string& d : dropped)
    out << "prefix longer than " << prefix_width << " characters left out: " << d << "\n";
  out << dir << "/" << prefix_table_name << ": " << rows.size() << " rows for " << file.entities.size()
      << " countries from " << cty_path << ", with " << prefix_index_name << "\n";
  return 0;
}

}  // namespace

int run_prefixes_command(const std::string& cty_path, const std::string& dir_arg, std::ostream& out,
                         std::ostream& err) {
  const std::string dir = dir_arg.empty() ? "." : dir_arg;
  // bad_alloc is itself a std::exception, so its handler must stand first to be reached. Both
  // handlers fall through to the return of 1.
  try {
    return convert(cty_path, dir, out, err);
  } catch (const std::bad_alloc&) {
    err << "veldora prefixes: out of memory converting " << cty_path << "\n";
  } catch (const std::exception& e) {
    err << "veldora prefixes: converting " << cty_path << " failed: " << e.what() << "\n";
  }
  return 1;
}

int run_prefixes_command(const std::string& cty_path, const std::string& dir) {
  return run_prefixes_command(cty_path, dir, std::cout, std::cerr);
}

}  // namespace veldora::prefix
