// A back end for tests: keys come from a list, and the screen is kept at
// every key wait exactly as the operator would see it then.
//
// When the list runs out the next wait throws ScriptEnd, which the test
// harness catches to end the run cleanly.
#pragma once

#include <deque>
#include <string_view>
#include <vector>

#include "ui/backend.h"

namespace veldora::ui {

struct ScriptEnd {};

struct Tone {
  double hz;
  double ticks;
  friend bool operator==(const Tone&, const Tone&) = default;
};

class ScriptedBackend : public Backend {
 public:
  ScriptedBackend() = default;
  explicit ScriptedBackend(std::string_view script) { add(script); }

  void add(std::string_view script);  // key names and "quoted text" (ui/keys.h)
  void add_key(int code) { keys_.push_back(code); }

  int wait_key(const Screen& screen) override;
  void show(const Screen& screen) override { shown_.push_back(screen); }
  void tone(double hz, double ticks) override { tones_.push_back({hz, ticks}); }

  // The screen at each key wait, in order; waits().back() is the last.
  const std::vector<Screen>& waits() const { return waits_; }
  const std::vector<Screen>& shown() const { return shown_; }
  const std::vector<Tone>& tones() const { return tones_; }
  size_t keys_left() const { return keys_.size(); }

 private:
  std::deque<int> keys_;
  std::vector<Screen> waits_;
  std::vector<Screen> shown_;
  std::vector<Tone> tones_;
};

}  // namespace veldora::ui
