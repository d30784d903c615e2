// The entry form: fields set up one by one, then read in one pass.
//
// A field edits a text, a number or a date variable through a template
// (9 # ! X A N L Y; other characters are shown and skipped). Fields are
// drawn in the enhanced colour as soon as they are added. A field's value
// reaches its variable only when the cursor leaves the field and the
// validity condition, if any, holds for the new value; Esc ends the form at
// once and keeps the previous value of the field being edited.
#pragma once

#include <functional>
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

  // A key that saves the form (F2): the field under the cursor is taken as
  // typed (it must pass its own test first), then every field must pass its
  // test, or the cursor goes to the first that does not; only then `step`
  // runs, and when it returns true the form ends with that key. The key is
  // the form's own, not a hot key, so it is never served inside another
  // key's routine. Released with the fields.
  void on_save(int code, std::function<bool()> step);

  // Reads the form; returns the key that ended it (also the console's last key).
  // The fields are released.
  int read();

  size_t size() const { return fields_.size(); }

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
  };

  std::string display(const Field& f) const;            // the variable as the field shows it
  bool accept(Field& f, const std::string& buffer);     // validity; stores on success
  bool holds(const Field& f) const;                     // the variable passes the field's test
  int edit(Field& f, bool& left_forward);               // edits one field; returns the key
  void draw(const Field& f, const std::string& buffer);

  Console& con_;
  std::vector<Field> fields_;
  int save_key_ = 0;
  std::function<bool()> save_;
};

}  // namespace veldora::ui
