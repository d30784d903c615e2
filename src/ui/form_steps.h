// The steps of the record screens' forms: passes until Esc, and keys bound
// to a step while a form runs.
#pragma once

#include <functional>

#include "ui/console.h"
#include "ui/form.h"
#include "ui/keys.h"

namespace veldora::ui {

// Runs a form pass after pass, each from its first field, until a pass
// ends with Esc. `fields` sets the form up for each pass.
inline void run_passes(Console& con, const std::function<void(Form&)>& fields) {
  for (int ended = 0; ended != key::Esc;) {
    Form form(con);
    fields(form);
    ended = form.read();
  }
}

// Binds a key to a step for the lifetime of a scope.
class BoundKey {
 public:
  BoundKey(Console& con, int key, std::function<void()> step) : con_(con), key_(key) {
    con_.set_hot_key(key, [step = std::move(step)](Console&, const Where&) { step(); });
  }
  ~BoundKey() { con_.set_hot_key(key_, {}); }
  BoundKey(const BoundKey&) = delete;
  BoundKey& operator=(const BoundKey&) = delete;

 private:
  Console& con_;
  int key_;
};

}  // namespace veldora::ui
