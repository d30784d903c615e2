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
  // Appended in place: an export puts ten of these on each of a million lines.
  char digits[20];
  std::size_t d = sizeof digits;
  for (std::size_t n = value.size(); n > 0 || d == sizeof digits; n /= 10) digits[--d] = static_cast<char>('0' + n % 10);
  out += '<';
  out += name;
  out += ':';
  out.append(digits + d, sizeof digits - d);
  out += '>';
  out += value;
  out += ' ';
}

void end_record(std::string& out) {
  if (!out.empty() && out.back() == ' ') out.pop_back();
  out += "<EOR>\n";
}

}  // namespace veldora::formats::adif
