// One use of a table kept at rest with 0 in its first byte (the callbook).
//
// An AtRestUse writes 3 into the first byte when it begins (DATON), whatever
// the byte holds, so a file left at 3 by a program killed in the middle of a
// use is taken like any other; it writes 0 there again when the use ends
// (DATOFF), after the tables of that file in every work area are closed, so
// that the header a changed table writes on closing is put at rest too. A
// use that is left by an exception (an error screen ending the program)
// still closes the table and puts the file at rest.
//
// A file that cannot be prepared (read only, refused by the system, or one
// whose first byte is neither 0 nor 3, which is left untouched) is the open
// error of its name: offered for retry through the work areas' hook,
// thrown as Error without one. A failure to put it at rest again is a write
// error; a failure to close it is reported after the file is put at rest.
#pragma once

#include <string>

#include "table/work_areas.h"

namespace veldora::table {

class AtRestUse {
 public:
  AtRestUse(WorkAreas& db, std::string file);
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

}  // namespace veldora::table
