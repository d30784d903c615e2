/*
 * Turns an index expression, or a list of field numbers, into slices of a record, and writes those
 * slices out as one fixed-length key. Both ways in meet in of_terms, which settles offsets,
 * lengths and the expression text once, so that encode needs only the parts and the record.
 * Parsing hands on no terms at all when one of them fails. The bytes encode writes for a type have
 * to match what of_terms added to the length, so a change to a type's form touches both.
 */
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
  // A negative number has all its bits flipped, so that larger magnitudes sort lower; any other
  // only gets its top bit set. The first two bytes for -1, 0 and 1 become 40 0F, 80 00 and BF F0.
  u = (u >> 63) ? ~u : (u | (1ull << 63));
  for (int i = 0; i < 8; ++i) out[i] = static_cast<char>((u >> (56 - 8 * i)) & 0xFF);
}

Key Key::of_fields(const std::vector<int>& fields, const Layout& layout) {
  std::vector<Term> terms;
  for (int i : fields) terms.push_back({i, 0});
  return of_terms(terms, layout);
}

Key Key::of_terms(const std::vector<Term>& terms, const Layout& layout) {
  Key k;
  for (const Term& t : terms) {
    const FieldDef& f = layout.fields[static_cast<std::size_t>(t.field)];
    const auto len = static_cast<std::uint32_t>(t.left > 0 ? t.left : f.len);
    // The part keeps the width in the record, which encode needs to read a number, while length_
    // counts encoded bytes: a number 5 wide adds 8.
    k.parts_.push_back({t.field, layout.offsets[static_cast<std::size_t>(t.field)], len, f.type});
    k.length_ += t.left > 0 ? len : encoded_len(f);
    if (!k.expr_.empty()) k.expr_ += '+';
    k.expr_ += t.left > 0 ? "LEFT(" + f.name + "," + std::to_string(t.left) + ")" : f.name;
  }
  return k;
}

namespace {

// Splits "wae + call" or "left(sqr,4)" into terms; on failure tells what failed.
struct Parsed {
  std::vector<Key::Term> terms;
  ErrorClass cls = ErrorClass::data;
  std::string text, name;
};

// "LEFT(NAME,N)" as name and count; false when the term is not of that form.
bool left_term(std::string_view term, std::string& name, int& count) {
  if (term.substr(0, 5) != "LEFT(" || term.back() != ')') return false;
  const std::string_view inner = term.substr(5, term.size() - 6);
  const std::size_t comma = inner.find(',');
  // The last distance includes the comma, so at most three digits pass and count stays within 999.
  if (comma == std::string_view::npos || comma == 0 || comma + 1 == inner.size() || inner.size() - comma > 4)
    return false;
  count = 0;
  for (char c : inner.substr(comma + 1)) {
    if (c < '0' || c > '9') return false;
    count = count * 10 + (c - '0');
  }
  name = std::string(inner.substr(0, comma));
  return true;
}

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
    // A trailing or doubled plus leaves an empty term, which is refused below: "WAE+" gives WAE
    // and then nothing.
    const std::string term = norm.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
    std::string name = term;
    int left = 0;
    const bool is_left = left_term(term, name, left);
    if (name.empty() || (!is_left && name.find_first_of("(),") != std::string::npos)) {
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
    const FieldDef& f = layout.fields[static_cast<std::size_t>(found)];
    if (kept_as_bytes(f)) {
      p.text = unusable_field(f);
      break;
    }
    // Only text is cut, and only to a length the field has.
    if (is_left && (f.type != 'C' || left < 1 || left > f.len)) {
      p.cls = ErrorClass::expression;
      p.text = "expression error";
      break;
    }
    // A left of 0 stands for the whole field from here on, which is why LEFT(SQR,0) is refused
    // above.
    p.terms.push_back({found, left});
    if (plus == std::string::npos) return p;
    start = plus + 1;
  }
  // Terms read before the failure go too, since the callers take an empty list as the sign of
  // failure.
  p.terms.clear();
  return p;
}

}  // namespace

Key Key::parse(std::string_view expr, const Layout& layout, const Site& site) {
  Parsed p = parse_fields(expr, layout);
  if (p.terms.empty()) raise(site, p.cls, p.text, p.name);
  return of_terms(p.terms, layout);
}

std::optional<Key> Key::try_parse(std::string_view expr, const Layout& layout) {
  Parsed p = parse_fields(expr, layout);
  if (p.terms.empty()) return std::nullopt;
  return of_terms(p.terms, layout);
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
        // A date that does not parse is written as blanks, so it sorts before the digits.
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
