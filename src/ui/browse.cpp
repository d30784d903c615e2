#include "ui/browse.h"

#include <algorithm>
#include <climits>
#include <deque>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "base/error.h"
#include "table/field.h"
#include "ui/keys.h"
#include "ui/scroll_window.h"

namespace veldora::ui {
namespace {

struct Column {
  int field;
  int width;
};

std::string cell_text(const table::Table& t, int field) {
  const auto& def = t.fields()[static_cast<size_t>(field)];
  std::string_view raw = t.raw(field);
  switch (def.type) {
    case 'D': return table::parse_date(raw).dmy();
    case 'L': return table::parse_logical(raw.empty() ? ' ' : raw[0]) ? "T" : "F";
    default: return std::string(raw);
  }
}

int display_width(const table::FieldDef& f) {
  int w = f.type == 'D' ? 8 : f.type == 'L' ? 1 : f.len;
  return std::max(w, static_cast<int>(f.name.size()));
}

class Browser {
 public:
  Browser(Console& con, table::WorkAreas& db, int top, int left, int bottom, int right)
      : con_(con), db_(db), t_(*db.table()), top_(top), left_(left), right_(right),
        rows_(std::max(1, bottom - top - 1)) {
    w_.rows = rows_;
    for (int i = 0; i < static_cast<int>(t_.fields().size()); ++i)
      cols_.push_back({i, display_width(t_.fields()[static_cast<size_t>(i)])});
    list_records();
  }

  void run() {
    for (;;) {
      draw();
      int k = con_.wait();
      // Every movement lands within two windows of the one shown, except
      // the moves to the first and the last record, which need them all.
      if (k == key::CtrlPgUp) prepend(INT_MAX);
      else if ((k == key::Up || k == key::PgUp) && w_.first < 2 * rows_) prepend(2 * rows_);
      append(k == key::CtrlPgDn ? INT_MAX : w_.first + 3 * rows_);
      const int ncols = static_cast<int>(cols_.size());
      switch (k) {
        case key::Up: w_.go(w_.cur - 1); break;
        case key::Down: w_.go(w_.cur + 1); break;
        case key::PgUp: w_.page_up(); break;
        case key::PgDn: w_.page_down(); break;
        case key::CtrlPgUp: w_.go(0); break;
        case key::CtrlPgDn: w_.go(w_.count - 1); break;
        case key::Left: col_to(col_ - 1); break;
        case key::Right: col_to(col_ + 1); break;
        case key::Home: col_ = leftcol_; break;
        case key::End: col_ = last_visible(); break;
        case key::CtrlHome: col_to(0); break;
        case key::CtrlEnd: col_to(ncols - 1); break;
        case key::CtrlLeft:
          if (leftcol_ > 0) --leftcol_;
          col_ = std::clamp(col_, leftcol_, last_visible());
          break;
        case key::CtrlRight:
          if (last_visible() < ncols - 1) ++leftcol_;
          col_ = std::clamp(col_, leftcol_, last_visible());
          break;
        case key::Enter:
        case key::Esc:
          if (recs_.empty()) db_.go_to(t_.reccount() + 1);
          else db_.go_to(recs_[static_cast<size_t>(w_.cur)]);
          return;
        default:
          break;
      }
    }
  }

 private:
  // Where the browse starts: the current record when it passes the filter,
  // else the first record that does. The records around it are listed as
  // far as the window needs.
  void list_records() {
    std::uint32_t start = t_.eof() ? 0 : t_.recno();
    if (start && !passes(start)) start = 0;
    if (!start) {
      db_.go_top();
      start = db_.eof() ? 0 : db_.recno();
      done_front_ = true;
    }
    if (start) recs_.push_back(start);
    else done_front_ = done_back_ = true;
    const int at = prepend(rows_);
    append(at + 3 * rows_);
    w_.start_at(at);
  }

  // Whether a record passes the filter, told by the moves that obey it.
  bool passes(std::uint32_t r) {
    db_.go_to(r);
    db_.skip(1);
    db_.skip(-1);
    return !db_.eof() && db_.recno() == r;
  }

  // The records that pass the filter are listed in the controlling order as
  // the browse moves, so that a large table under a narrow filter shows its
  // window without a pass over every record. append() lists further ones
  // until there are n in all or none is left; prepend() lists up to k before
  // the first one listed (the window's entries move with them) and returns
  // how many it found.
  void append(int n) {
    if (!done_back_ && static_cast<int>(recs_.size()) < n) {
      db_.go_to(recs_.back());
      for (db_.skip(1); !db_.eof() && static_cast<int>(recs_.size()) < n; db_.skip(1)) recs_.push_back(db_.recno());
      done_back_ = db_.eof();
    }
    w_.count = static_cast<int>(recs_.size());
  }
  int prepend(int k) {
    int added = 0;
    while (!done_front_ && added < k) {
      db_.go_to(recs_.front());
      db_.skip(-1);
      if (db_.bof() || db_.eof() || db_.recno() == recs_.front()) {
        done_front_ = true;
        break;
      }
      recs_.push_front(db_.recno());
      ++added;
    }
    w_.cur += added;
    w_.first += added;
    w_.count = static_cast<int>(recs_.size());
    return added;
  }

  int width() const { return right_ - left_ + 1; }

  // The last column that fits (at least the first visible one).
  int last_visible() const {
    int used = 0, last = leftcol_;
    for (int c = leftcol_; c < static_cast<int>(cols_.size()); ++c) {
      int need = cols_[static_cast<size_t>(c)].width + (c > leftcol_ ? 3 : 0);
      if (c > leftcol_ && used + need > width()) break;
      used += need;
      last = c;
    }
    return last;
  }

  void col_to(int c) {
    if (cols_.empty()) return;
    col_ = std::clamp(c, 0, static_cast<int>(cols_.size()) - 1);
    if (col_ < leftcol_) leftcol_ = col_;
    while (col_ > last_visible()) ++leftcol_;
  }

  void draw() {
    const int last = last_visible();
    const std::string bar = cp437(" │ "), dbl = cp437("═"), tee = cp437("╤");
    std::string head, line;
    for (int c = leftcol_; c <= last; ++c) {
      const Column& col = cols_[static_cast<size_t>(c)];
      if (c > leftcol_) {
        head += bar;
        line += dbl + tee + dbl;
      }
      std::string name = t_.fields()[static_cast<size_t>(col.field)].name;
      name.resize(static_cast<size_t>(col.width), ' ');
      head += name;
      for (int i = 0; i < col.width; ++i) line += dbl;
    }
    auto fit = [&](std::string s) {
      s.resize(static_cast<size_t>(width()), ' ');
      return s;
    };
    con_.say(top_, left_, fit(head));
    con_.say(top_ + 1, left_, fit(line));
    // The cursor rests on the highlighted cell (or under the headings of an empty grid).
    int cursor_row = top_ + 2, cursor_col = left_;
    for (int r = 0; r < rows_; ++r) {
      int i = w_.first + r;
      int row = top_ + 2 + r;
      con_.say(row, left_, std::string(static_cast<size_t>(width()), ' '));
      if (i >= static_cast<int>(recs_.size())) continue;
      db_.go_to(recs_[static_cast<size_t>(i)]);
      int x = left_;
      for (int c = leftcol_; c <= last; ++c) {
        const Column& col = cols_[static_cast<size_t>(c)];
        if (c > leftcol_) {
          con_.say(row, x, bar);
          x += 3;
        }
        std::string v = cell_text(t_, col.field);
        const bool number = t_.fields()[static_cast<size_t>(col.field)].type == 'N';
        if (static_cast<int>(v.size()) < col.width)
          v = number ? std::string(static_cast<size_t>(col.width) - v.size(), ' ') + v
                     : v + std::string(static_cast<size_t>(col.width) - v.size(), ' ');
        v.resize(static_cast<size_t>(std::min(col.width, right_ - x + 1)));
        if (i == w_.cur && c == col_) {
          con_.say_enhanced(row, x, v);
          cursor_row = row;
          cursor_col = x;
        } else {
          con_.say(row, x, v);
        }
        x += col.width;
      }
    }
    if (!recs_.empty()) db_.go_to(recs_[static_cast<size_t>(w_.cur)]);
    con_.set_cursor(cursor_row, cursor_col);
  }

  Console& con_;
  table::WorkAreas& db_;
  table::Table& t_;
  int top_, left_, right_, rows_;
  std::vector<Column> cols_;
  std::deque<std::uint32_t> recs_;     // the passing records listed so far, in order
  bool done_front_ = false, done_back_ = false;  // none passes before / after them
  ScrollWindow w_;
  int col_ = 0, leftcol_ = 0;
};

}  // namespace

void browse(Console& con, table::WorkAreas& db, int top, int left, int bottom, int right) {
  if (!db.table()) throw Error({ErrorClass::data, con.where.routine, con.where.line, "database required", "", 0, {}, {}});
  Browser(con, db, top, left, bottom, right).run();
}

}  // namespace veldora::ui
