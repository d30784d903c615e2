// Where the program is: the routine running, its line and the field being
// edited. The console keeps the one instance; error reports of the tables
// and of the printer read it at the moment a failure is reported.
#pragma once

#include <string>

namespace veldora {

struct Where {
  std::string routine = "MAIN";
  int line = 0;
  std::string field;  // the entry field being edited, for hot-key routines
};

}  // namespace veldora
