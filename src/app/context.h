// What every screen routine works with: the global variables, the console
// (screen and keyboard) and the table work areas.
#pragma once

#include "app/globals.h"
#include "ui/console.h"

namespace veldora::table {
class WorkAreas;
}

namespace veldora::app {

struct Context {
  Globals& G;
  ui::Console& con;
  table::WorkAreas* db = nullptr;
};

}  // namespace veldora::app
