// A back end for tests: keys come from a list, and the screen is kept at
// every key wait exactly as the operator would see it then.
//
// When the list runs out the next wait throws ScriptEnd, which the test
// harness catches to end the run cleanly. Between keys the list may hold
// wakes: "Idle" in a script, or add_idle with what happens first (a
// datagram arrives now), which the wait then returns as key::Idle.
#pragma once

#include <deque>
#include <functional>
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
  void add_key(int code) { keys_.push_back({code, {}}); }
  // A wake without a key; `first` runs at that moment of the script.
  void add_idle(std::function<void()> first = {}) { keys_.push_back({key_idle(), std::move(first)}); }

  int wait_key(const Screen& screen) override;
  void set_wake(const Wake& wake) override { wake_ = wake; }
  const Wake& wake() const { return wake_; }
  void show(const Screen& screen) override { shown_.push_back(screen); }
  void tone(double hz, double ticks) override { tones_.push_back({hz, ticks}); }

  // The screen at each key wait, in order; waits().back() is the last.
  const std::vector<Screen>& waits() const { return waits_; }
  const std::vector<Screen>& shown() const { return shown_; }
  const std::vector<Tone>& tones() const { return tones_; }
  size_t keys_left() const { return keys_.size(); }

 private:
  struct Step {
    int code;
    std::function<void()> first;
  };
  static int key_idle();
  std::deque<Step> keys_;
  Wake wake_;
  std::vector<Screen> waits_;
  std::vector<Screen> shown_;
  std::vector<Tone> tones_;
};

}  // namespace veldora::ui
