/*
 * Checks field definitions and converts between stored field bytes and values. The parsers report
 * no errors: a bad number gives 0, a bad date the empty date, an unknown logical false.
 * format_number() does report failure, since a value can be too wide for its field.
 */
#include "table/field.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace veldora::table {

bool valid_field_name(std::string_view name) {
  if (name.empty() || name.size() > 10) return false;
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (!letter(name[0])) return false;
  for (char c : name)
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '_') return false;
  return true;
}

bool valid_definition(const FieldDef& f) {
  if (!valid_field_name(f.name)) return false;
  switch (f.type) {
    case 'C': return f.len >= 1 && f.len <= 254 && f.dec == 0;
    // Decimals need room for the point and one digit before it: length 5 allows 3 decimals
    // ("1.234") but not 4.
    case 'N': return f.len >= 1 && f.len <= 20 && f.dec >= 0 && f.dec <= 15 && (f.dec == 0 || f.dec < f.len - 1);
    case 'D': return f.len == 8 && f.dec == 0;
    case 'L': return f.len == 1 && f.dec == 0;
    default: return false;
  }
}

bool kept_as_bytes(const FieldDef& f) { return f.type == 'F' || (f.type == 'N' && f.len > 20); }

std::string unusable_field(const FieldDef& f) {
  std::string s = "field " + f.name + " has type " + std::string(1, f.type);
  if (f.type == 'N') s += " and " + std::to_string(f.len) + " positions";
  return s;
}

std::string field_mismatch(const std::vector<FieldDef>& have, const std::vector<FieldDef>& wanted) {
  for (const FieldDef& w : wanted) {
    const FieldDef* h = nullptr;
    for (const FieldDef& f : have)
      if (same_name(f.name, w.name)) h = &f;
    if (!h) return "field " + upper_ascii(w.name) + " is missing";
    // Tested before the type, so an N field wider than 20 is refused even where N is wanted.
    if (kept_as_bytes(*h)) return unusable_field(*h);
    if (h->type != w.type) return "field " + h->name + " has type " + std::string(1, h->type);
  }
  return {};
}

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper_ascii(a[i]) != upper_ascii(b[i])) return false;
  return true;
}

double parse_number(std::string_view s) {
  std::size_t b = 0;
  while (b < s.size() && s[b] == ' ') ++b;
  // from_chars takes a leading minus but no plus, so a plus is skipped here.
  if (b < s.size() && s[b] == '+') ++b;
  double v = 0;
  // "12AB" gives 12; with no number, or one out of range, v stays 0. The words "inf" and "nan" do
  // parse, hence the isfinite() test.
  std::from_chars(s.data() + b, s.data() + s.size(), v);
  return std::isfinite(v) ? v : 0;
}

bool format_number(double v, int len, int dec, char* out) {
  if (!std::isfinite(v)) return false;
  char buf[400];
  int n = std::snprintf(buf, sizeof buf, "%*.*f", len, dec, v);
  // The width in the format is only a minimum: 12345.6 with length 6 and 2 decimals makes 8
  // characters and is refused before out is touched.
  if (n < 0 || n > len) return false;
  // "-0" or "-0.00" would read back as 0 but differ from the stored form of 0.
  bool all_zero = true;
  for (int i = 0; i < n; ++i)
    if (buf[i] >= '1' && buf[i] <= '9') all_zero = false;
  // For example -0.001 with 2 decimals prints as "-0.00" and is printed again as "0.00", padded to
  // the same length.
  if (all_zero) n = std::snprintf(buf, sizeof buf, "%*.*f", len, dec, 0.0);
  std::memcpy(out, buf, static_cast<std::size_t>(n));
  return true;
}

Date parse_date(std::string_view s) {
  if (s.size() != 8) return Date();
  int v[8];
  for (int i = 0; i < 8; ++i) {
    if (s[i] < '0' || s[i] > '9') return Date();
    v[i] = s[i] - '0';
  }
  int y = v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3];
  auto d = Date::from_ymd(y, v[4] * 10 + v[5], v[6] * 10 + v[7]);
  return d ? *d : Date();
}

bool parse_logical(char c) { return c == 'T' || c == 't' || c == 'Y' || c == 'y'; }

}  // namespace veldora::table
