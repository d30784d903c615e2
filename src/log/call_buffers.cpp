/*
 * Moves call and QSO records between state::CallRecord and the log's tables. Single records go
 * through the table's own field calls, while batches are laid out as raw record images and
 * appended in one piece. Both take their values from the same two field lists, so they write the
 * same fields. RecordMaker builds raw images too, but looks up the field positions once and reuses
 * a single buffer.
 */
#include "log/call_buffers.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace veldora::logbook {

void load_call(const table::Table& t, state::CallRecord& r) {
  r.wae = t.text("WAE");
  r.call = t.text("CALL");
  r.name = t.text("NAME");
  r.locator = t.text("LOC");
  r.date = t.date("DATUM");
  r.mode = t.text("MODE");
  r.prop = t.text("PROP");
  r.dok = t.text("DOK");
  // Anything other than the exact text QSL reads as N; call_fields turns Y back into QSL and all
  // else into three blanks.
  r.qsl = t.view("QSL") == "QSL" ? "Y" : "N";
}

namespace {

// The call record's fields, as one record is written at once.
std::vector<table::FieldValue> call_fields(const state::CallRecord& r) {
  // Texts are held as views, so the values must not be used after r is changed or gone.
  return {{"CALL", r.call},   {"WAE", r.wae},     {"NAME", r.name},
          {"LOC", r.locator}, {"DATUM", r.date},  {"MODE", r.mode},
          {"PROP", r.prop},   {"DOK", r.dok},     {"QSL", r.qsl == "Y" ? "QSL" : "   "}};
}

std::vector<table::FieldValue> qso_fields(const state::CallRecord& r) {
  return {{"CALL", r.call}, {"DATUM", r.date}, {"MODE", r.mode}, {"PROP", r.prop}};
}

}  // namespace

void store_call(table::Table& t, const state::CallRecord& r) { t.replace_fields(call_fields(r)); }
void append_call(table::Table& t, const state::CallRecord& r) { t.append(call_fields(r)); }

namespace {

// Records as the table stores them, the fields at their offsets, so that
// many are written in one piece: a text padded or cut to its field, a date
// as YYYYMMDD.
class RecordImages {
 public:
  explicit RecordImages(const table::Table& t) : t_(t) {}
  void add(const std::vector<table::FieldValue>& values) {
    const std::size_t start = bytes_.size();
    // Starting from the blank record gives fields that are not in values their blank content.
    bytes_ += t_.blank_record();
    for (const table::FieldValue& v : values) {
      const int f = t_.field(v.field);
      const auto width = static_cast<std::size_t>(t_.fields()[static_cast<std::size_t>(f)].len);
      const Date* d = std::get_if<Date>(&v.value);
      // An empty date becomes an empty text, which the padding below turns into blanks over the
      // whole field.
      const std::string date = d && !d->empty() ? d->ymd() : std::string();
      const std::string_view text = d ? std::string_view(date) : std::get<std::string_view>(v.value);
      // The address is taken after bytes_ has grown, since growing may move the buffer.
      char* at = bytes_.data() + start + t_.field_offset(f);
      // With a width of 4, "AB" is stored with two blanks after it and "ABCDE" is cut to "ABCD".
      for (std::size_t i = 0; i < width; ++i) at[i] = i < text.size() ? text[i] : ' ';
    }
    ++n_;
  }
  void append_to(table::Table& t) {
    // An empty batch leaves the table untouched.
    if (n_) t.append_records(bytes_.data(), n_);
  }

 private:
  const table::Table& t_;
  std::string bytes_;
  std::uint32_t n_ = 0;
};

}  // namespace

void append_calls(table::Table& t, std::span<const state::CallRecord> rs) {
  RecordImages images(t);
  for (const state::CallRecord& r : rs) images.add(call_fields(r));
  images.append_to(t);
}

void append_qsos(table::Table& t, std::span<const state::CallRecord> rs) {
  RecordImages images(t);
  for (const state::CallRecord& r : rs) images.add(qso_fields(r));
  images.append_to(t);
}

// Only these four fields are replaced; name, locator, WAE, DOK and QSL in r keep what they held
// before.
void load_qso(const table::Table& t, state::CallRecord& r) {
  r.call = t.text("CALL");
  r.date = t.date("DATUM");
  r.mode = t.text("MODE");
  r.prop = t.text("PROP");
}

void store_qso(table::Table& t, const state::CallRecord& r) { t.replace_fields(qso_fields(r)); }
void append_qso(table::Table& t, const state::CallRecord& r) { t.append(qso_fields(r)); }

// Finds each field's offset and width once, so that image() needs no lookup by name. A missing
// field or one of another type makes fits_ false, and no later field can make it true again. The
// place of a missing field is not filled in, so the images are only meaningful while fits_ holds.
RecordMaker::RecordMaker(const table::Table& t, Kind kind) : kind_(kind), blank_(t.blank_record()) {
  bytes_ = blank_;
  auto place = [&](std::string_view name, char type, Place& p) {
    const std::optional<int> f = t.find_field(name);
    if (!f) {
      fits_ = false;
      return;
    }
    const table::FieldDef& d = t.fields()[static_cast<std::size_t>(*f)];
    fits_ = fits_ && d.type == type;
    p = {t.field_offset(*f), static_cast<std::size_t>(d.len)};
  };
  place("CALL", 'C', call_);
  place("DATUM", 'D', datum_);
  place("MODE", 'C', mode_);
  place("PROP", 'C', prop_);
  if (kind == Kind::call) {
    place("WAE", 'C', wae_);
    place("NAME", 'C', name_);
    place("LOC", 'C', loc_);
    place("DOK", 'C', dok_);
    place("QSL", 'C', qsl_);
  }
}

// Writes exactly the field's width, cutting longer text and padding shorter text with blanks, so
// neighbouring fields are not touched.
void RecordMaker::put(const Place& p, std::string_view text) {
  char* at = bytes_.data() + p.at;
  const std::size_t n = std::min(p.width, text.size());
  std::memcpy(at, text.data(), n);
  std::memset(at + n, ' ', p.width - n);
}

// The pointer returned leads into the maker's own buffer, which the next call overwrites, so an
// image must be used or copied before then.
const char* RecordMaker::image(const state::CallRecord& r) {
  // Resetting to the blank record first keeps anything of the previous record from remaining.
  std::memcpy(bytes_.data(), blank_.data(), blank_.size());
  put(call_, r.call);
  put(datum_, r.date.ymd());
  put(mode_, r.mode);
  put(prop_, r.prop);
  if (kind_ == Kind::call) {
    put(wae_, r.wae);
    put(name_, r.name);
    put(loc_, r.locator);
    put(dok_, r.dok);
    put(qsl_, r.qsl == "Y" ? "QSL" : "   ");
  }
  return bytes_.data();
}

}  // namespace veldora::logbook
