/*
 * Hands opening, creating and counting to detail::TableState and wraps the state it returns in a
 * Table.
 */
#include "table/table.h"

#include <utility>

namespace veldora::table {

// The state must not be null: its owner is set at once.
Table::Table(std::unique_ptr<detail::TableState> state) : s_(std::move(state)) { s_->owner = this; }

Table::~Table() = default;

Table::Opened Table::open(FileSystem& fs, const std::string& name, const Site& site, bool with_indexes,
                          Versions versions) {
  Opened out;
  // A null state leaves the table null, and out.error tells a failure from a table stored closed.
  if (auto s = detail::TableState::open(fs, name, site, with_indexes, out.error, versions))
    out.table.reset(new Table(std::move(s)));
  return out;
}

Table::Counted Table::count_records(FileSystem& fs, const std::string& name, const Site& site, Versions versions) {
  Counted out;
  out.count = detail::TableState::count_records(fs, name, site, out.error, versions, &out.fields);
  return out;
}

std::unique_ptr<Table> Table::create(FileSystem& fs, const std::string& name, const std::vector<FieldDef>& fields,
                                     const Site& site) {
  // make_unique cannot reach the private constructor.
  return std::unique_ptr<Table>(new Table(detail::TableState::create(fs, name, fields, site)));
}

}  // namespace veldora::table
