/*
 * Turns a condition on one field into a filter that is run on records. The text is taken apart and
 * the field looked up once; the returned function keeps its own copies of field number and value,
 * so it does not depend on the text afterwards. It fits only tables with the same field order.
 */
#include "state/condition.h"

#include <cctype>
#include <cstring>

#include "base/text.h"
#include "table/site.h"

namespace veldora::state {

namespace {

[[noreturn]] void expression_error(const table::Site& site, const char* text) {
  table::raise(site, ErrorClass::expression, text);
}

}  // namespace

std::string test_text(std::string_view field, std::string_view op, std::string_view value) {
  std::string s(field);
  s += op;
  s += '\'';
  s += value;
  s += '\'';
  return s;
}

bool no_test(std::string_view test) { return trimmed(test).empty(); }

table::Filter compile_test(std::string_view text, const table::Table& t, const table::Site& site) {
  if (no_test(text)) return {};
  size_t i = 0;
  while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_')) ++i;
  const std::string_view name = text.substr(0, i);
  std::string_view op;
  // "<>" must come before "<", or ">'CW'" would be left over and fail the quote test.
  for (std::string_view o : {"<>", "=", "<", ">", "$"})
    if (text.substr(i, o.size()) == o) {
      op = o;
      break;
    }
  const std::string_view rest = op.empty() ? std::string_view{} : text.substr(i + op.size());
  if (name.empty() || rest.size() < 2 || rest.front() != '\'' || rest.back() != '\'') expression_error(site, "expression error");
  // The value runs to the last quote, so quotes inside it need no escape.
  const std::string value(rest.substr(1, rest.size() - 2));
  const int field = t.field(name);
  const char type = t.fields()[static_cast<size_t>(field)].type;

  if (type == 'C' && (op == "=" || op == "<>")) {
    // The program's text =: the field's first LEN(value) characters equal value.
    const bool want = op == "=";
    return [field, value, want](const table::Table& r) {
      std::string_view f = r.raw(field);
      // "JN58" equals a stored "JN58TD"; an empty value equals every field, and one longer than
      // the field equals none.
      bool eq = f.size() >= value.size() && std::memcmp(f.data(), value.data(), value.size()) == 0;
      return eq == want;
    };
  }
  if (type == 'C' && op == "$") {
    // find would report an empty value at position 0 and match every record.
    if (value.empty()) return [](const table::Table&) { return false; };
    return [field, value](const table::Table& r) { return r.raw(field).find(value) != std::string_view::npos; };
  }
  if (type == 'D' && op != "<>" && op != "$") {
    auto d = Date::parse_ymd(value);
    if (!d) expression_error(site, "expression error");
    const Date date = *d;
    const char o = op[0];
    return [field, date, o](const table::Table& r) {
      Date f = table::parse_date(r.raw(field));
      return o == '<' ? f < date : o == '>' ? f > date : f == date;
    };
  }
  // Left for here are "<" and ">" on text, "<>" and "$" on dates, and other field types.
  expression_error(site, "type mismatch");
}

}  // namespace veldora::state
