/*
 * Plays back a list of keys and wakes, one per wait; the screen is stored before the list is
 * checked, so the throwing wait leaves its screen too.
 */
#include "ui/scripted_backend.h"

#include "ui/keys.h"

namespace veldora::ui {

void ScriptedBackend::add(std::string_view script) {
  for (int k : key::parse_script(script)) keys_.push_back({k, {}});
}

int ScriptedBackend::key_idle() { return key::Idle; }

int ScriptedBackend::wait_key(const Screen& screen) {
  waits_.push_back(screen);
  if (keys_.empty()) throw ScriptEnd{};
  Step step = std::move(keys_.front());
  keys_.pop_front();
  if (step.first) step.first();
  return step.code;
}

}  // namespace veldora::ui
