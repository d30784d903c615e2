// The entry form: fields set up one by one, then read in one pass.
//
// A field edits a text, a number or a date variable through a template
// (9 # ! X A N L Y; other characters are shown and skipped). Fields are
// drawn in the enhanced colour as soon as they are added. A field's value
// reaches its variable only when the cursor leaves the field and the
// validity condition, if any, holds for the new value; Esc ends the form at
// once and keeps the previous value of the field being edited. A field
// keeps the colour that was current when it was added, whatever a validity
// test selects meanwhile.
//
// A hot-key routine may change the variables of the form it interrupts (the
// square check's locator): when it returns, every field shows its variable
// again, the field under the cursor too when the routine changed its
// variable (what was typed there is kept otherwise), and the cursor is back
// where it was, so what the form shows is what a save key writes.
//
// A hot-key routine that writes what the form holds (a save key) first
// calls commit_form(): the field under the cursor is taken as if the cursor
// had left it, then every field's test is run on its variable; the first
// field that fails gets the cursor, and the routine must write nothing.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/date.h"
#include "ui/console.h"

namespace veldora::ui {

using FieldValue = std::variant<std::string, double, Date>;
using Valid = std::function<bool(const FieldValue&)>;

class Form {
 public:
  explicit Form(Console& con) : con_(con) {}

  // A text field; its width is the template's length, or else the value's.
  // With a template shorter than the value only the first positions are edited.
  void add(int row, int col, std::string& var, std::string picture = "", Valid valid = {},
           std::string name = "");
  // A numeric field; the template gives width and decimals (default 10 wide, no decimals).
  void add(int row, int col, double& var, std::string picture = "", Valid valid = {}, std::string name = "");
  // A date field, always dd.mm.yy.
  void add(int row, int col, Date& var, Valid valid = {}, std::string name = "");

  // A key the operator typed before the form came up (the first character
  // of a call, typed in the key wait of the screen before): the form takes
  // it as its first key, before it waits for any.
  void type_ahead(int key) { typed_ahead_ = key; }
  // Reads the form; returns the key that ended it (also the console's last key).
  // The fields are released.
  int read();

  size_t size() const { return fields_.size(); }

  // For commit_form: true when the field under the cursor was taken and
  // every field passes its test.
  bool commit();
  // For Console::after_hot_key: shows the variables again (see above).
  void refresh();

 private:
  enum class Kind { text, number, date };
  struct Field {
    Kind kind;
    int row, col;
    std::string picture;  // one template character per position
    Valid valid;
    std::string name;
    std::string* text = nullptr;
    double* number = nullptr;
    Date* date = nullptr;
    int decimals = 0;
    Attr attr = 0;  // the enhanced colour when the field was added
  };

  std::string display(const Field& f) const;            // the variable as the field shows it
  bool accept(Field& f, const std::string& buffer);     // validity; stores on success
  bool holds(const Field& f) const;                     // the variable passes the test
  int edit(Field& f, bool& left_forward);               // edits one field; returns the key
  void draw(const Field& f, const std::string& buffer);

  Console& con_;
  std::vector<Field> fields_;
  // While read() runs: its fields, the one under the cursor, its typed text,
  // and the field a failed commit sends the cursor to.
  std::vector<Field>* running_ = nullptr;
  size_t current_ = 0;
  std::string* typed_ = nullptr;
  std::string entered_;  // the variable as the field under the cursor last loaded it
  int cursor_row_ = 0, cursor_col_ = 0;
  long jump_ = -1;
  std::optional<int> typed_ahead_;
};

// Asks the entry form now reading, if any, to take the field under the
// cursor and test every field (Form::commit); true without a form.
bool commit_form(Console& con);

}  // namespace veldora::ui
