// Drives screens headless: keys in, the 25 x 80 cells out at every key wait.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/cp437.h"
#include "ui/color.h"
#include "ui/console.h"
#include "ui/scripted_backend.h"

namespace veldora::test {

struct Harness {
  ui::ScriptedBackend be;
  ui::Console con{be};

  // Queues the keys and runs the routine; the run ends cleanly when the keys run out.
  // Returns true when the routine returned by itself.
  bool run(std::string_view script, const std::function<void()>& routine) {
    be.add(script);
    try {
      routine();
      return true;
    } catch (const ui::ScriptEnd&) {
      return false;
    }
  }
  const ui::Screen& now() const { return con.screen(); }
  // The screen at key wait n (0-based); the last one with n = -1.
  const ui::Screen& wait(int n) const {
    return n < 0 ? be.waits().at(be.waits().size() + n) : be.waits().at(n);
  }
};

// The keys that choose item n of a light-bar menu whatever is highlighted:
// Home, n - 1 times Down, Enter.
inline std::string choose(int n) {
  std::string k = "Home ";
  for (int i = 1; i < n; ++i) k += "Down ";
  return k + "Enter ";
}

inline std::string text(const ui::Screen& s, int row, int col, int len) { return s.text_at(row, col, len); }
inline ui::Attr attr(const ui::Screen& s, int row, int col) { return s.at(row, col).attr; }
inline ui::Colors colors(std::string_view scheme) { return ui::parse_colors(scheme, ui::Colors{}); }

}  // namespace veldora::test
