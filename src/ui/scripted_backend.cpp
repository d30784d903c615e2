#include "ui/scripted_backend.h"

#include "ui/keys.h"

namespace veldora::ui {

void ScriptedBackend::add(std::string_view script) {
  for (int k : key::parse_script(script)) keys_.push_back(k);
}

int ScriptedBackend::wait_key(const Screen& screen) {
  waits_.push_back(screen);
  if (keys_.empty()) throw ScriptEnd{};
  int k = keys_.front();
  keys_.pop_front();
  return k;
}

}  // namespace veldora::ui
