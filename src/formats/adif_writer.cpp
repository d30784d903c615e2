#include "formats/adif_writer.h"

namespace veldora::formats::adif {

std::string field_text(std::string_view name, std::string_view value) {
  std::string s = "<";
  s += name;
  s += ':';
  s += std::to_string(value.size());
  s += '>';
  s += value;
  return s;
}

void put_field(std::string& out, std::string_view name, std::string_view value) {
  if (value.empty()) return;
  out += field_text(name, value);
  out += ' ';
}

void end_record(std::string& out) {
  if (!out.empty() && out.back() == ' ') out.pop_back();
  out += "<EOR>\n";
}

}  // namespace veldora::formats::adif
