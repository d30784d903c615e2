// The tables last closed in a set of work areas, kept with their records
// and indexes for the next opening of the same file.
//
// The program closes its tables after every operation and opens them again
// for the next (the call loop opens the log with its five indexes for
// every call). A closed table that closed cleanly is kept here with the
// identity of its file and of its index files; opening the file again
// takes the kept table when those identities prove the files hold the
// bytes it holds (file_system.h: proves), else the file is read as ever.
// So reopening an unchanged table reads nothing, while a table changed
// meanwhile by any other program, even in place with the same size, is
// read anew. The program's own first-byte switch of the callbook keeps
// its table (WorkAreas::switch_first_byte). The oldest tables go when more
// than kTables are kept or they hold more than kBytes.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "table/detail/table_state.h"

namespace veldora::table::detail {

class TableCache {
 public:
  static constexpr std::size_t kTables = 12;
  static constexpr std::size_t kBytes = std::size_t{2} << 30;

  void keep(std::unique_ptr<TableState> state);
  // The kept table of the file at `path` (as resolved), taken out; null
  // when there is none.
  std::unique_ptr<TableState> take(const std::string& path);
  TableState* find(const std::string& path);
  void forget(const std::string& path);
  void clear() { kept_.clear(); }

 private:
  std::vector<std::unique_ptr<TableState>> kept_;  // oldest first
  std::size_t index_of(const std::string& path) const;
};

}  // namespace veldora::table::detail
