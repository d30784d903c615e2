#include "log/selection_state.h"

#include <cctype>
#include <cstring>

#include "log/record_fields.h"
#include "schema/tables.h"
#include "table/site.h"

namespace veldora::logbook {

namespace {

struct SortInfo {
  SortMode mode;
  const char* name;
  const char* panel;
};
constexpr SortInfo kSorts[] = {{SortMode::NONE, "NONE", "NONE  "},
                               {SortMode::CALL, "CALL", "RUFZEICHEN "},
                               {SortMode::DATE, "DATE", "DATE       "},
                               {SortMode::LOCATOR, "LOCATOR", "LOCATOR    "},
                               {SortMode::AWARD_INFO, "AWARD-INFO", "DOK        "}};

const SortInfo& info(SortMode m) { return kSorts[static_cast<int>(m) - 1]; }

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

SortMode sort_mode(std::string_view sort) {
  for (const auto& s : kSorts)
    if (trimmed(sort) == s.name) return s.mode;
  return SortMode::NONE;
}

std::string indexset_of(SortMode m) { return info(m).name; }

std::vector<table::IndexFile> sort_indexes(SortMode m) {
  switch (m) {
    case SortMode::NONE: return {};
    case SortMode::CALL: return {schema::kWaeIndex};
    case SortMode::DATE: return {schema::kDatumIndex, schema::kWaeIndex};
    case SortMode::LOCATOR: return {schema::kLocIndex, schema::kWaeIndex};
    case SortMode::AWARD_INFO: return {schema::kDokIndex, schema::kWaeIndex};
  }
  return {};
}

std::string sort_panel_text(SortMode m) { return info(m).panel; }

std::string condition_text(Condition kind, std::string_view value, Date date) {
  const std::string_view v = trimmed(value);
  switch (kind) {
    case Condition::NONE: return " ";
    case Condition::WAE: return test_text("WAE", "=", v);
    case Condition::CALL: return test_text("CALL", "=", v);
    case Condition::DATE_BEFORE: return test_text("DATUM", "<", date.ymd());
    case Condition::DATE_AFTER: return test_text("DATUM", ">", date.ymd());
    case Condition::LOCATOR: return test_text("LOC", "=", v);
    case Condition::PROPAGATION: return test_text("PROP", "=", v);
    case Condition::AWARD_INFO: return test_text("DOK", "=", v);
    case Condition::QSL_CARD: return test_text("QSL", "=", v == "Y" ? "QSL" : "   ");
  }
  return " ";
}

std::string locator_sort_text() { return test_text("LOC", "<>", "      "); }

bool no_test(std::string_view test) { return trimmed(test).empty(); }

table::Filter compile_test(std::string_view text, const table::Table& t, const table::Site& site) {
  if (no_test(text)) return {};
  size_t i = 0;
  while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_')) ++i;
  const std::string_view name = text.substr(0, i);
  std::string_view op;
  for (std::string_view o : {"<>", "=", "<", ">", "$"})
    if (text.substr(i, o.size()) == o) {
      op = o;
      break;
    }
  const std::string_view rest = op.empty() ? std::string_view{} : text.substr(i + op.size());
  if (name.empty() || rest.size() < 2 || rest.front() != '\'' || rest.back() != '\'') expression_error(site, "expression error");
  const std::string value(rest.substr(1, rest.size() - 2));
  const int field = t.field(name);
  const char type = t.fields()[static_cast<size_t>(field)].type;

  if (type == 'C' && (op == "=" || op == "<>")) {
    // The program's text =: the field's first LEN(value) characters equal value.
    const bool want = op == "=";
    return [field, value, want](const table::Table& r) {
      std::string_view f = r.raw(field);
      bool eq = f.size() >= value.size() && std::memcmp(f.data(), value.data(), value.size()) == 0;
      return eq == want;
    };
  }
  if (type == 'C' && op == "$") {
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
  expression_error(site, "type mismatch");
}

}  // namespace veldora::logbook
