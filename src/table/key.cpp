#include "table/key.h"

#include <cstring>

namespace veldora::table {
namespace {

std::size_t encoded_len(const FieldDef& f) {
  switch (f.type) {
    case 'N': return 8;
    default: return static_cast<std::size_t>(f.len);
  }
}

}  // namespace

void encode_number(double v, char* out) {
  if (v == 0 || v != v) v = 0;  // one key for 0 and -0; NaN cannot come from a stored number
  std::uint64_t u;
  std::memcpy(&u, &v, 8);
  u = (u >> 63) ? ~u : (u | (1ull << 63));
  for (int i = 0; i < 8; ++i) out[i] = static_cast<char>((u >> (56 - 8 * i)) & 0xFF);
}

Key Key::of_fields(const std::vector<int>& fields, const Layout& layout) {
  Key k;
  for (int i : fields) {
    const FieldDef& f = layout.fields[static_cast<std::size_t>(i)];
    k.parts_.push_back({i, layout.offsets[static_cast<std::size_t>(i)], static_cast<std::uint32_t>(f.len), f.type});
    k.length_ += encoded_len(f);
    if (!k.expr_.empty()) k.expr_ += '+';
    k.expr_ += f.name;
  }
  return k;
}

namespace {

// Splits "wae + call" into field positions; on failure tells what failed.
struct Parsed {
  std::vector<int> fields;
  ErrorClass cls = ErrorClass::data;
  std::string text, name;
};

Parsed parse_fields(std::string_view expr, const Layout& layout) {
  Parsed p;
  std::string norm;
  for (char c : expr)
    if (c != ' ') norm += upper_ascii(c);
  if (norm.empty()) {
    p.text = "zero length index key";
    return p;
  }
  std::size_t start = 0;
  while (true) {
    std::size_t plus = norm.find('+', start);
    std::string name = norm.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
    if (name.empty()) {
      p.cls = ErrorClass::expression;
      p.text = "expression error";
      break;
    }
    int found = -1;
    for (std::size_t i = 0; i < layout.fields.size(); ++i)
      if (layout.fields[i].name == name) found = static_cast<int>(i);
    if (found < 0) {
      p.cls = ErrorClass::undefined;
      p.text = "undefined identifier";
      p.name = name;
      break;
    }
    p.fields.push_back(found);
    if (plus == std::string::npos) return p;
    start = plus + 1;
  }
  p.fields.clear();
  return p;
}

}  // namespace

Key Key::parse(std::string_view expr, const Layout& layout, const Site& site) {
  Parsed p = parse_fields(expr, layout);
  if (p.fields.empty()) raise(site, p.cls, p.text, p.name);
  return of_fields(p.fields, layout);
}

std::optional<Key> Key::try_parse(std::string_view expr, const Layout& layout) {
  Parsed p = parse_fields(expr, layout);
  if (p.fields.empty()) return std::nullopt;
  return of_fields(p.fields, layout);
}

bool Key::uses(int field) const {
  for (const auto& p : parts_)
    if (p.field == field) return true;
  return false;
}

void Key::encode(const char* record, char* out) const {
  for (const auto& p : parts_) {
    const char* s = record + p.offset;
    switch (p.type) {
      case 'N':
        encode_number(parse_number(std::string_view(s, p.len)), out);
        out += 8;
        break;
      case 'D':
        if (parse_date(std::string_view(s, 8)).empty())
          std::memset(out, ' ', 8);
        else
          std::memcpy(out, s, 8);
        out += 8;
        break;
      case 'L':
        *out++ = parse_logical(*s) ? 'T' : 'F';
        break;
      default:
        std::memcpy(out, s, p.len);
        out += p.len;
    }
  }
}

}  // namespace veldora::table
