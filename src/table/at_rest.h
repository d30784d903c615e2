// One use of a table kept at rest with 0 in its first byte (the callbook).
//
// An AtRestUse writes 3 into the first byte when it begins (mark_in_use), whether
// the byte held 0 or 3, so a file left at 3 by a program killed in the
// middle of a use is taken like any other; it writes 0 there again when the
// use ends (mark_at_rest), after the tables of that file in every work area are
// closed, so that the header a changed table writes on closing is put at
// rest too. A use that is left by an exception (an error screen ending the
// program) still closes the table and puts the file at rest. The top bit
// of the byte (memo fields) is kept.
//
// Only a file that will open is switched: one whose first byte is neither
// 0 nor 3, whose header is damaged, or that lacks a field the program
// needs keeps every byte, and is the open error of its name with the
// reason; so is a file that may not be written. The error is offered for
// retry through the work areas' hook, thrown as Error without one. A
// failure to put the file at rest again is a write error.
#pragma once

#include <string>
#include <vector>

#include "table/field.h"
#include "table/work_areas.h"

namespace veldora::table {

class AtRestUse {
 public:
  // `needed`: the fields (name and type) the program reads and writes in
  // the table.
  AtRestUse(WorkAreas& db, std::string file, const std::vector<FieldDef>& needed = {});
  ~AtRestUse();
  AtRestUse(const AtRestUse&) = delete;
  AtRestUse& operator=(const AtRestUse&) = delete;

  // Closes every area holding the file, then writes 0 into its first byte.
  void end();

 private:
  WorkAreas& db_;
  std::string file_;
  bool active_ = false;

  void close_areas();
};

// Puts a file that a killed program left in use (3) back to rest, when it
// would open with the fields `needed`: true when it was switched. Any other
// file is left as it is.
bool put_back_to_rest(FileSystem& fs, const std::string& file, const std::vector<FieldDef>& needed);

}  // namespace veldora::table
