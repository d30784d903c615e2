#include "log/square_check.h"

namespace veldora::logbook {

void CHECK_USAG(state::Context&) {}

}  // namespace veldora::logbook
