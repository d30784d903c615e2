/*
 * Lets the operator edit a set of fields bound to the caller's variables. add() records and shows
 * a field, read() moves between fields, and edit() changes a text buffer that accept() checks and
 * writes to the variable. During read(), commit() and refresh() are hooked into the console, so
 * that a hot-key routine can take the half-typed field and the form can redraw afterwards. They
 * reach the live buffer through typed_, which is null between fields. The fields keep pointers to
 * the variables, which must outlive the read.
 */
#include "ui/form.h"

#include <cstdlib>

#include "ui/keys.h"
#include "ui/picture.h"

namespace veldora::ui {
namespace {
// Stuffed by a failed commit: the form moves the cursor to the failing field.
constexpr int kJump = 0x10000;
}  // namespace

void Form::add(int row, int col, std::string& var, std::string picture, Valid valid, std::string name) {
  // An empty picture becomes one X per character, so the variable's present length sets the
  // field's width.
  Field f{Kind::text, row, col, picture.empty() ? std::string(var.size(), 'X') : picture, std::move(valid),
          std::move(name)};
  f.text = &var;
  f.attr = con_.colors().enhanced;
  fields_.push_back(f);
  draw(fields_.back(), display(fields_.back()));
}

void Form::add(int row, int col, double& var, std::string picture, Valid valid, std::string name) {
  Field f{Kind::number, row, col, picture.empty() ? std::string(10, '9') : picture, std::move(valid),
          std::move(name)};
  f.number = &var;
  auto dot = f.picture.find('.');
  // "999.99" has 6 characters with the point at 3, which gives 6 - 3 - 1 = 2 decimals.
  f.decimals = dot == std::string::npos ? 0 : static_cast<int>(f.picture.size() - dot - 1);
  f.attr = con_.colors().enhanced;
  fields_.push_back(f);
  draw(fields_.back(), display(fields_.back()));
}

void Form::add(int row, int col, Date& var, Valid valid, std::string name) {
  Field f{Kind::date, row, col, "99.99.99", std::move(valid), std::move(name)};
  f.date = &var;
  f.attr = con_.colors().enhanced;
  fields_.push_back(f);
  draw(fields_.back(), display(fields_.back()));
}

std::string Form::display(const Field& f) const {
  switch (f.kind) {
    case Kind::text: {
      std::string s = f.text->substr(0, f.picture.size());
      s.resize(f.picture.size(), ' ');
      // Template characters that are not editable show as they stand.
      for (size_t i = 0; i < s.size(); ++i)
        if (!is_template_char(f.picture[i])) s[i] = f.picture[i];
      return s;
    }
    case Kind::number:
      return format_number(*f.number, static_cast<int>(f.picture.size()), f.decimals);
    case Kind::date:
      return f.date->dmy();
  }
  return {};
}

void Form::draw(const Field& f, const std::string& buffer) { con_.say_attr(f.row, f.col, buffer, f.attr); }

// Tests the stored variable, not what is being typed; a field without a test passes.
bool Form::holds(const Field& f) const {
  if (!f.valid) return true;
  switch (f.kind) {
    case Kind::text: return f.valid(*f.text);
    case Kind::number: return f.valid(*f.number);
    case Kind::date: return f.valid(*f.date);
  }
  return true;
}

bool Form::commit() {
  if (!running_ || !typed_) return true;
  std::vector<Field>& fields = *running_;
  // The field under the cursor goes first, from its live buffer; if it is refused the cursor is
  // already in the right place and no jump is needed.
  if (!accept(fields[current_], *typed_)) return false;
  for (size_t j = 0; j < fields.size(); ++j) {
    if (j == current_ || holds(fields[j])) continue;
    jump_ = static_cast<long>(j);
    // The jump travels as a key, so it takes effect when edit() next waits, after the hot-key
    // routine has returned.
    con_.stuff(kJump);
    return false;
  }
  return true;
}

void Form::refresh() {
  if (!running_ || !typed_) return;
  std::vector<Field>& fields = *running_;
  for (size_t j = 0; j < fields.size(); ++j)
    if (j != current_) draw(fields[j], display(fields[j]));
  Field& f = fields[current_];
  // entered_ is how the variable looked when editing began. Only if that has changed, by the
  // routine or by a commit, does the new value replace the typed text; otherwise the half-typed
  // text stands.
  if (std::string now = display(f); now != entered_) {
    *typed_ = now;
    entered_ = now;
  }
  draw(f, *typed_);
  con_.set_cursor(cursor_row_, cursor_col_);
}

bool commit_form(Console& con) { return con.form_commit ? con.form_commit() : true; }

bool Form::accept(Field& f, const std::string& buffer) {
  FieldValue value;
  switch (f.kind) {
    case Kind::text: {
      std::string v = buffer;
      // A variable longer than its picture keeps its tail: with 10 characters under a picture of
      // 6, the last 4 are put back.
      if (f.text->size() > v.size()) v += f.text->substr(v.size());
      value = v;
      break;
    }
    case Kind::number: {
      std::string digits;
      for (size_t i = 0; i < buffer.size(); ++i)
        if (is_template_char(f.picture[i]) || buffer[i] == '.') digits += buffer[i];
      // A blank field reads as 0.
      value = std::strtod(digits.c_str(), nullptr);
      break;
    }
    case Kind::date: {
      auto d = Date::parse_dmy(buffer);
      if (!d) return false;
      value = *d;
      break;
    }
  }
  // The test comes before the assignment, so a refused value leaves the variable as it was.
  if (f.valid && !f.valid(value)) return false;
  switch (f.kind) {
    case Kind::text: *f.text = std::get<std::string>(value); break;
    case Kind::number: *f.number = std::get<double>(value); break;
    case Kind::date: *f.date = std::get<Date>(value); break;
  }
  draw(f, display(f));
  return true;
}

// Returns the key that ended the field; ran_off tells that typing filled the last position and the
// value was accepted.
int Form::edit(Field& f, bool& ran_off) {
  ran_off = false;
  std::string buf = display(f);
  const std::string& pic = f.picture;
  const int n = static_cast<int>(pic.size());
  // The cursor moves by index into this list and so steps over the fixed characters of the
  // picture.
  std::vector<int> pos;  // editable positions
  for (int i = 0; i < n; ++i)
    if (is_template_char(pic[i])) pos.push_back(i);
  if (pos.empty()) return key::Enter;
  const int m = static_cast<int>(pos.size());
  int p = 0;  // index into pos
  bool insert = false;
  bool first_key = true;
  // A numeric field typed full and refused: the next digit starts it anew,
  // so that retyping a refused year gives that year, not a mix of the two.
  bool restart = false;
  const bool numeric = f.kind == Kind::number;
  con_.where.field = f.name;
  typed_ = &buf;
  entered_ = buf;

  // Shifts the editable characters from index `from` one place left, a blank entering at the end.
  auto shift_left = [&](int from) {
    // From index 1, "ABCD" becomes "ACD ".
    for (int j = from; j < m - 1; ++j) buf[pos[j]] = buf[pos[j + 1]];
    buf[pos[m - 1]] = ' ';
  };
  for (;;) {
    draw(f, buf);
    cursor_row_ = f.row;
    cursor_col_ = f.col + pos[p];
    con_.set_cursor(cursor_row_, cursor_col_);
    int k;
    // A key handed over beforehand replaces one wait and so does not pass through the hot keys;
    // the last key is set here as wait() would have done.
    if (typed_ahead_) {
      k = *typed_ahead_;
      typed_ahead_.reset();
      con_.set_last_key(k);
    } else {
      k = con_.wait();
    }
    if (k == kJump) return k;
    const bool restarting = restart;
    // The restart holds for one key only: a cursor move after the refusal cancels it, and the
    // digits are then edited in place.
    restart = false;
    switch (k) {
      case key::Left: if (p > 0) --p; break;
      case key::Right: if (p < m - 1) ++p; break;
      case key::Home: p = 0; break;
      case key::End: p = m - 1; break;
      case key::Ins: insert = !insert; break;
      case key::Backspace:
        if (p > 0) {
          --p;
          shift_left(p);
        }
        break;
      case key::Del: shift_left(p); break;
      case key::Enter: case key::Up: case key::Down: case key::CtrlHome: case key::CtrlW:
      case key::PgUp: case key::PgDn: case key::Esc:
        // Esc leaves without storing the buffer. The other keys leave only when the value is
        // accepted; if not, editing goes on in this field.
        if (k == key::Esc || accept(f, buf)) return k;
        break;
      default: {
        int c = accept_char(pic[pos[p]], k, numeric);
        if (!c) break;
        // Typing at once replaces the old number: 2 typed over 1987 leaves "2   ", while moving
        // the cursor first keeps the other digits.
        if (numeric && (first_key || restarting)) {
          for (int j = 0; j < m; ++j) buf[pos[j]] = ' ';
          p = 0;
        }
        first_key = false;
        // Inserting pushes the last character out: X at index 1 turns "ABCD" into "AXBC".
        if (insert)
          for (int j = m - 1; j > p; --j) buf[pos[j]] = buf[pos[j - 1]];
        buf[pos[p]] = static_cast<char>(c);
        if (p < m - 1) {
          ++p;
        } else if (accept(f, buf)) {
          ran_off = true;
          return k;
        } else {
          restart = numeric;
        }
      }
    }
    first_key = false;
  }
}

int Form::read() {
  // The fields move into a local list, so the form is empty afterwards and can be filled again
  // with add().
  auto fields = std::move(fields_);
  fields_.clear();
  int last = key::Enter;
  if (fields.empty()) return last;
  // The save keys of this form reach it through the console; a form read
  // inside a hot-key step puts the outer form's hook back when it ends.
  struct Running {
    Form& form;
    std::function<bool()> outer;
    std::function<void()> outer_refresh;
    // Runs on an exception too, so the console keeps no hook into a form that has stopped reading.
    ~Running() {
      form.con_.form_commit = std::move(outer);
      form.con_.after_hot_key = std::move(outer_refresh);
      form.running_ = nullptr;
      form.typed_ = nullptr;
    }
  } running{*this, std::move(con_.form_commit), std::move(con_.after_hot_key)};
  con_.form_commit = [this] { return commit(); };
  con_.after_hot_key = [this] { refresh(); };
  running_ = &fields;
  jump_ = -1;
  size_t i = 0;
  for (;;) {
    bool ran_off = false;
    current_ = i;
    last = edit(fields[i], ran_off);
    // The buffer was local to edit() and is gone; commit() and refresh() do nothing until the next
    // field sets the pointer.
    typed_ = nullptr;
    if (last == kJump) {
      i = static_cast<size_t>(jump_);
      jump_ = -1;
      continue;
    }
    // Looked at before the key itself, which here is just the last character typed. Filling the
    // last field ends the form.
    if (ran_off) {
      if (i + 1 == fields.size()) break;
      ++i;
      continue;
    }
    if (last == key::Esc || last == key::PgUp || last == key::PgDn || last == key::CtrlW) break;
    if (last == key::Enter) {
      if (i + 1 == fields.size()) break;
      ++i;
    } else if (last == key::Down) {
      // On the last field Down starts the same field again, where Enter would end the form.
      if (i + 1 < fields.size()) ++i;
    } else if (last == key::Up) {
      if (i > 0) --i;
    } else if (last == key::CtrlHome) {
      i = 0;
    }
  }
  con_.where.field.clear();
  // A field with nothing editable gives Enter without any key wait, so the last key is set
  // explicitly.
  con_.set_last_key(last);
  return last;
}

}  // namespace veldora::ui
