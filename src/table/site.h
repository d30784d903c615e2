// Where an error report says a failure arose.
//
// The engine does not know which routine of the program called it, so it
// reads the routine name and line from the where object the caller owns
// (the console's, say) at the moment a failure is reported.
#pragma once

#include <string>

#include "base/error.h"
#include "base/where.h"

namespace veldora::table {

struct Site {
  const Where* where = nullptr;
};

ErrorReport make_report(const Site& site, ErrorClass cls, std::string text, std::string name = {},
                        int os_error = 0);
[[noreturn]] void raise(const Site& site, ErrorClass cls, std::string text, std::string name = {},
                        int os_error = 0);
// A write that failed: row 0 names the file as the program calls it and the
// system's reason; standard error also gets the step that failed with whole
// paths ("renaming /data/WAE.IDX.new to /data/WAE.IDX"), or "writing PATH".
[[noreturn]] void raise_write_error(const Site& site, const std::string& name, const std::string& path, int os_error,
                                    const std::string& failed_step = {});

}  // namespace veldora::table
