// The values callers hand a table to set fields by name.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "base/date.h"

namespace veldora::table {

// A value for one field by name, for setting several fields of a record at
// once: text for C fields, a number for N, a date for D, a logical for L.
// Text is held as a view: it must outlive the call it is passed to.
struct FieldValue {
  FieldValue(std::string_view f, std::string_view v) : field(f), value(v) {}
  FieldValue(std::string_view f, const char* v) : field(f), value(std::string_view(v)) {}
  FieldValue(std::string_view f, const std::string& v) : field(f), value(std::string_view(v)) {}
  FieldValue(std::string_view f, Date v) : field(f), value(v) {}
  FieldValue(std::string_view f, bool v) : field(f), value(v) {}
  template <class T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
  FieldValue(std::string_view f, T v) : field(f), value(static_cast<double>(v)) {}
  char type() const { return "CNDL"[value.index()]; }

  std::string_view field;
  std::variant<std::string_view, double, Date, bool> value;
};

}  // namespace veldora::table
