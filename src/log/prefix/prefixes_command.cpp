#include "log/prefix/prefixes_command.h"

#include <cstring>
#include <iostream>
#include <sys/stat.h>

#include "base/error.h"
#include "log/prefix/country_file.h"
#include "log/prefix/country_match.h"
#include "log/prefix/prefix_lookup.h"
#include "log/prefix/prefix_rows.h"
#include "log/prefix/prefix_table_file.h"

namespace veldora::prefix {

int run_prefixes_command(const std::string& cty_path, const std::string& dir_arg, std::ostream& out,
                         std::ostream& err) {
  const std::string dir = dir_arg.empty() ? "." : dir_arg;
  const CountryFile file = read_country_file(cty_path);
  if (!file.error.empty()) {
    err << "veldora prefixes: " << cty_path << " " << file.error << "\n";
    return 2;
  }
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    err << "veldora prefixes: " << dir << " is not a directory\n";
    return 2;
  }
  const CountryMatch match(file.entities);
  const std::vector<PrefixRow> rows = generate_prefix_rows(match);
  const std::vector<std::string> wrong = check_prefix_rows(match, rows);
  if (!wrong.empty())
    throw Error({ErrorClass::other, "PREFIXES", 0, "prefix table differs from country file", wrong.front(), 0, {}, {}});
  try {
    write_prefix_table(rows, dir);
  } catch (const Error& e) {
    const ErrorReport& r = e.report();
    if (r.os_error == 0) throw;  // not the directory: a fault of the program
    err << "veldora prefixes: cannot write " << r.name;
    if (r.os_error) err << ": " << std::strerror(r.os_error);
    err << "\n";
    return 2;
  }
  out << dir << "/" << prefix_table_name << ": " << rows.size() << " rows for " << file.entities.size()
      << " countries from " << cty_path << ", with " << prefix_index_name << "\n";
  return 0;
}

int run_prefixes_command(const std::string& cty_path, const std::string& dir) {
  return run_prefixes_command(cty_path, dir, std::cout, std::cerr);
}

}  // namespace veldora::prefix
