// Turns the bytes a terminal sends into the program's key codes (ui/keys.h).
//
// The decoder is a pure function of the bytes fed to it and of the silence
// it is told about, so a lone Esc is tested without sleeping. It knows the
// forms that xterm, tmux, screen, the Linux console, VTE, Konsole and rxvt
// send: CSI (ESC [ ...) and SS3 (ESC O ...) sequences with their modifier
// parameters, rxvt's ^ $ @ endings, the console's ESC [ [ A..E, ESC-prefixed
// Alt keys, and UTF-8 text, which becomes code page 437 bytes.
//
// Invariants: every byte fed is either part of exactly one delivered key or
// swallowed with the sequence it belongs to, never delivered as typed text;
// bytes that may still grow into a sequence wait until more bytes come or
// kEscWait of silence has passed. Modifiers the key table has no code for
// (Shift, Alt, Ctrl on Up/Down) are dropped; Alt with a printable key other
// than c is swallowed, as the program has no use for it.
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace veldora::platform {

class KeyDecoder {
 public:
  // How long an Esc waits for the rest of a sequence before it counts alone.
  static constexpr std::chrono::milliseconds kEscWait{25};

  // Bytes as they arrived; they restart the silence.
  void feed(std::string_view bytes);
  // Tells that this much time passed without bytes since the last feed or idle.
  void idle(std::chrono::milliseconds silence);

  // Whether bytes wait for the rest of their sequence, and for how long at most.
  bool waiting() const { return !pending_.empty(); }
  std::chrono::milliseconds wait_left() const;

  // The next decoded key, oldest first.
  std::optional<int> next();
  // Whether a decoded key waits to be taken.
  bool ready() const { return !keys_.empty(); }

 private:
  void decode(bool silence_over);

  std::string pending_;
  std::chrono::milliseconds silent_{0};
  std::deque<int> keys_;
};

}  // namespace veldora::platform
