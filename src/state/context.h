// What every screen routine works with: the global variables, the console
// (screen and keyboard), the table work areas and the printer.
#pragma once

#include "state/globals.h"
#include "ui/console.h"

namespace veldora::table {
class WorkAreas;
}
namespace veldora::platform {
class Printer;
}

namespace veldora::state {

struct Context {
  Globals& G;
  ui::Console& con;
  table::WorkAreas* db = nullptr;
  platform::Printer* printer = nullptr;
};

}  // namespace veldora::state
