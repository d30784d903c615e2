// The decoder against the key strings that the terminfo entries
// themselves give (the forms sent with the keypad in application mode),
// for every terminal type of the list that this machine has installed.
#include <gtest/gtest.h>

#define NCURSES_NOMACROS 1
#include <curses.h>
#include <fcntl.h>
#include <term.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/key_decoder.h"
#include "ui/keys.h"

namespace veldora::platform {
namespace {

struct Capability {
  const char* name;  // terminfo name; the Ctrl forms are extended capabilities
  int key;
};

constexpr Capability kCapabilities[] = {
    {"kcuu1", key::Up},       {"kcud1", key::Down},        {"kcub1", key::Left},     {"kcuf1", key::Right},
    {"khome", key::Home},     {"kend", key::End},          {"kich1", key::Ins},      {"kdch1", key::Del},
    {"kpp", key::PgUp},       {"knp", key::PgDn},          {"kbs", key::Backspace},  {"kf1", key::F1},
    {"kf2", key::F2},         {"kf3", key::F3},            {"kf4", key::F4},         {"kf5", key::F5},
    {"kf6", key::F6},         {"kf7", key::F7},            {"kf8", key::F8},         {"kf9", key::F9},
    {"kf10", key::F10},       {"kLFT5", key::CtrlLeft},    {"kRIT5", key::CtrlRight}, {"kHOM5", key::CtrlHome},
    {"kEND5", key::CtrlEnd},  {"kPRV5", key::CtrlPgUp},    {"kNXT5", key::CtrlPgDn},
};

// xterm, tmux, screen, the Linux console, VTE (GNOME), Konsole and rxvt, and a few more.
constexpr const char* kTerminals[] = {
    "xterm",   "xterm-256color",   "tmux-256color", "screen",         "screen-256color",       "linux",
    "rxvt",    "rxvt-unicode",     "konsole",       "konsole-256color", "vte-256color",        "gnome-256color",
    "rxvt-unicode-256color", "putty-256color", "st-256color",
};

TEST(KeyDecoder, DecodesTheKeysOfInstalledTerminfoEntries) {
  int null_fd = ::open("/dev/null", O_WRONLY);
  ASSERT_GE(null_fd, 0);
  int tried = 0;
  for (const char* term : kTerminals) {
    int err = 0;
    if (setupterm(term, null_fd, &err) != OK) continue;
    ++tried;
    for (const auto& cap : kCapabilities) {
      const char* s = tigetstr(cap.name);
      if (s == nullptr || s == reinterpret_cast<const char*>(-1)) continue;
      KeyDecoder d;
      d.feed(s);
      d.idle(KeyDecoder::kEscWait);
      std::vector<int> got;
      while (auto k = d.next()) got.push_back(*k);
      EXPECT_EQ(got, std::vector<int>{cap.key}) << term << " " << cap.name;
    }
    del_curterm(cur_term);
  }
  ::close(null_fd);
  EXPECT_GE(tried, 4) << "xterm, screen, linux and rxvt come with every curses installation";
}

}  // namespace
}  // namespace veldora::platform
