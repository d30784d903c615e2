/*
 * Stores prefix rows as a table with its index and reads them back. Both directions take the same
 * two file names and the same key from the schema, so reading follows the order of the index that
 * writing made. Errors on either side are reported against one shared site.
 */
#include "log/prefix/prefix_table_file.h"

#include "base/text.h"

#include <algorithm>
#include <memory>

#include "base/error.h"
#include "table/table_pair.h"
#include "table/site.h"
#include "table/table.h"
#include "table/table_image.h"

namespace veldora::prefix {
namespace {

const Where where{"PREFIXES", 0, {}};
const table::Site site{&where};


}  // namespace

void write_prefix_table(const std::vector<PrefixRow>& rows, const std::string& dir, table::FileSystem& fs) {
  std::vector<table::FieldDef> fields = schema::kPrefix.fields;
  // The widths are matched by position, PREFIX first and DXCC second, as in the add below. A
  // schema field narrower than a row's text is widened; a wider one keeps its width.
  fields[0].len = std::max(fields[0].len, static_cast<int>(prefix_width));
  fields[1].len = std::max(fields[1].len, static_cast<int>(code_width));
  table::replace_table_pair(fs, table::in_dir(dir, prefix_table_name), table::in_dir(dir, prefix_index_name), fields,
                            schema::kPrefixIndex.key,
                            [&](table::TableImage& t) {
                              for (const PrefixRow& r : rows) t.add({r.prefix, r.dxcc});
                            },
                            site);
}

std::vector<PrefixRow> read_prefix_table(const std::string& dir, table::FileSystem& fs) {
  const std::string dat = table::in_dir(dir, prefix_table_name);
  table::Table::Opened opened = table::Table::open(fs, dat, site);
  // An open can fail without an error of its own, so a general report naming the table file stands
  // in.
  if (!opened.table)
    throw Error(opened.error ? *opened.error : table::make_report(site, ErrorClass::open, "open error", dat));
  table::Table& t = *opened.table;
  if (auto err = t.open_index(table::IndexFile(table::in_dir(dir, prefix_index_name), schema::kPrefixIndex.key))) throw Error(*err);
  std::vector<PrefixRow> rows;
  for (t.go_top(); !t.eof(); t.skip()) rows.push_back({std::string(trimmed(t.text("PREFIX"))), std::string(trimmed(t.text("DXCC")))});
  t.close();
  return rows;
}

}  // namespace veldora::prefix
