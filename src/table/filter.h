// A record test: records for which it is false are passed over.
#pragma once

#include <functional>

namespace veldora::table {

class Table;
using Filter = std::function<bool(const Table&)>;

}  // namespace veldora::table
