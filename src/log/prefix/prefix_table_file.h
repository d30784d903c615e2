// The prefix table on disk: WAEPRF.DAT (PREFIX and DXCC, at least as wide
// as the lookup reads, one record per row in PREFIX order) with its index
// WAEPRF.IDX on PREFIX.
//
// A new table is written in full beside the old one and only then renamed
// over it, the table first and its index second, so a refused conversion,
// or one that fails before the table is renamed, leaves the old pair as it
// was. A failure between the two renames leaves the new table with the old
// index, which no longer matches it; the table engine rebuilds such an
// index when the table is next opened.
#pragma once

#include <string>
#include <vector>

#include "log/prefix/prefix_rows.h"
#include "schema/tables.h"
#include "table/file_system.h"

namespace veldora::prefix {

inline const std::string& prefix_table_name = schema::kPrefix.file;
inline const std::string& prefix_index_name = schema::kPrefixIndex.file;

// Replaces the prefix table in dir by the rows. Failures are Errors (a
// directory that cannot be written is a data error with its errno); a
// failure leaves the old table or the whole new one, and no temporary file.
void write_prefix_table(const std::vector<PrefixRow>& rows, const std::string& dir,
                        table::FileSystem& fs = table::posix_file_system());

// The rows of the prefix table in dir, in the order of its index, blanks
// trimmed. A missing or unreadable table or index is an open Error.
std::vector<PrefixRow> read_prefix_table(const std::string& dir, table::FileSystem& fs = table::posix_file_system());

}  // namespace veldora::prefix
