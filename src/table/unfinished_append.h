// The rest of an append that a killed program left unfinished.
//
// An append writes its records (with 0x1A after them) and then the record
// count: the count is what makes a record part of the table. A program
// killed in between leaves bytes after the counted records, whole records
// or one cut short, which readers that read up to 0x1A would take for
// records. Opening a table cuts them off; this does the same for a table
// file without opening it, stored closed (first byte 0) or not, so that
// the program can mend its tables when it takes the data directory.
#pragma once

#include <string>

#include "table/file_system.h"

namespace veldora::table {

// Cuts off what follows the counted records of the table file `name` when
// that is not the end mark, and tells it (notice.h). A file that is
// missing, no table, damaged or not writable is left as it is.
void mend_unfinished_append(FileSystem& fs, const std::string& name);

}  // namespace veldora::table
