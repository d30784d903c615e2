/*
 * Turns a country file into the prefix table in stages: parse, lock the directory, derive the
 * rows, check them against the file's own answers, then write. Each stage throws CommandFailure to
 * stop the ones after it, so out receives its report only once the table is written.
 */
#include "log/prefix/country_conversion.h"

#include <cstring>
#include <ostream>
#include <sys/stat.h>

#include "base/command_failure.h"
#include "base/error.h"
#include "formats/country_file.h"
#include "log/prefix/country_match.h"
#include "log/prefix/prefix_lookup.h"
#include "log/prefix/prefix_rows.h"
#include "log/prefix/prefix_table_file.h"
#include "schema/data_dir.h"

namespace veldora::prefix {

void convert_country_file(const std::string& cty_path, const std::string& dir, std::ostream& out) {
  formats::cty::CountryFile file = formats::cty::read_country_file(cty_path);
  if (!file.error.empty()) throw CommandFailure{cty_path + " " + file.error};
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) throw CommandFailure{dir + " is not a directory"};
  // Declared at function level, so the lock object outlives the write and the report.
  table::DirLock lock;
  if (std::string problem = schema::lock_data_dir(lock, dir); !problem.empty()) throw CommandFailure{problem};
  // Must come before the match is built, so that the rows and the reference they are checked
  // against start from the same entities.
  const std::vector<std::string> dropped = drop_long_prefixes(file.entities);
  const CountryMatch match(file.entities);
  const std::vector<PrefixRow> rows = generate_prefix_rows(match);
  const std::vector<std::string> wrong = check_prefix_rows(match, rows);
  // Only the first differing probe is named, however many there are.
  if (!wrong.empty())
    throw CommandFailure{"the table made from " + cty_path + " would give " + wrong.front() +
                             " another country than the file does; nothing written",
                         1};
  try {
    write_prefix_table(rows, dir);
  } catch (const Error& e) {
    const ErrorReport& r = e.report();
    // Without a system error number the report's own text is the reason; a report without a file
    // name is told under the directory.
    throw CommandFailure{"cannot write " + (r.name.empty() ? dir : r.name) + ": " +
                         (r.os_error ? std::strerror(r.os_error) : r.text)};
  }
  for (const std::string& s : file.shortened) out << "code shortened to 4 characters: " << s << "\n";
  for (const std::string& d : dropped)
    out << "prefix longer than " << prefix_width << " characters left out: " << d << "\n";
  out << dir << "/" << prefix_table_name << ": " << rows.size() << " rows for " << file.entities.size()
      << " countries from " << cty_path << ", with " << prefix_index_name << "\n";
}

}  // namespace veldora::prefix
