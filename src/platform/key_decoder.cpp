#include "platform/key_decoder.h"

#include <climits>
#include <vector>

#include "base/cp437.h"
#include "ui/keys.h"

namespace veldora::platform {
namespace {

constexpr int kSwallowed = INT_MIN;
constexpr unsigned char kEsc = 0x1B;

// One decoding step over the front of the pending bytes; used == 0 means the
// bytes may still become a longer key and need more input.
struct Step {
  size_t used = 0;
  int key = kSwallowed;
};

constexpr Step kMore{};

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }
bool ctrl_in(int modifier) { return modifier >= 2 && ((modifier - 1) & 4) != 0; }

constexpr int kFunctionKeys[] = {key::F1, key::F2, key::F3, key::F4, key::F5,
                                 key::F6, key::F7, key::F8, key::F9, key::F10};

// Cursor and F1-F4 keys named by a final letter (CSI and SS3 alike).
int letter_key(char final, bool ctrl) {
  switch (final) {
    case 'A': return key::Up;
    case 'B': return key::Down;
    case 'C': return ctrl ? key::CtrlRight : key::Right;
    case 'D': return ctrl ? key::CtrlLeft : key::Left;
    case 'H': return ctrl ? key::CtrlHome : key::Home;
    case 'F': return ctrl ? key::CtrlEnd : key::End;
    case 'P': case 'Q': case 'R': case 'S': return kFunctionKeys[final - 'P'];
    default: return kSwallowed;
  }
}

// The editing and function keys sent as ESC [ n ~ (and rxvt's ^ $ @ forms).
int tilde_key(int n, bool ctrl) {
  switch (n) {
    case 1: case 7: return ctrl ? key::CtrlHome : key::Home;
    case 4: case 8: return ctrl ? key::CtrlEnd : key::End;
    case 2: return key::Ins;
    case 3: return key::Del;
    case 5: return ctrl ? key::CtrlPgUp : key::PgUp;
    case 6: return ctrl ? key::CtrlPgDn : key::PgDn;
    default: break;
  }
  if (n >= 11 && n <= 15) return kFunctionKeys[n - 11];
  if (n >= 17 && n <= 21) return kFunctionKeys[n - 12];
  return kSwallowed;
}

// Semicolon-separated numbers; nullopt for private or sub-parameter forms
// (mouse reports, extended keyboard protocols) that the program never asks for.
std::optional<std::vector<int>> numbers(std::string_view params) {
  std::vector<int> out;
  if (params.empty()) return out;
  out.push_back(0);
  for (char c : params) {
    if (c == ';') {
      out.push_back(0);
    } else if (c >= '0' && c <= '9') {
      if (out.back() > 9999) return std::nullopt;
      out.back() = out.back() * 10 + (c - '0');
    } else {
      return std::nullopt;
    }
  }
  return out;
}

// The modifier of a letter-ended sequence: "1;5" and the older lone "5".
int letter_modifier(const std::vector<int>& p) {
  if (p.size() >= 2) return p[1];
  if (p.size() == 1) return p[0];
  return 1;
}

int csi_key(std::string_view params, char final) {
  auto p = numbers(params);
  if (!p) return kSwallowed;
  switch (final) {
    case '~': return p->empty() ? kSwallowed : tilde_key((*p)[0], p->size() >= 2 && ctrl_in((*p)[1]));
    case '^': case '@': return p->size() == 1 ? tilde_key((*p)[0], true) : kSwallowed;   // rxvt Ctrl, Ctrl-Shift
    case '$': return p->size() == 1 ? tilde_key((*p)[0], false) : kSwallowed;             // rxvt Shift
    case 'a': case 'b': case 'c': case 'd': return p->empty() ? letter_key(static_cast<char>(final - 'a' + 'A'), false) : kSwallowed;  // rxvt Shift-cursor
    default: return letter_key(final, ctrl_in(letter_modifier(*p)));
  }
}

int ss3_key(std::string_view params, char final) {
  auto p = numbers(params);
  if (!p) return kSwallowed;
  switch (final) {
    case 'a': return key::Up;  // rxvt Ctrl-cursor
    case 'b': return key::Down;
    case 'c': return key::CtrlRight;
    case 'd': return key::CtrlLeft;
    case 'M': return key::Enter;  // the keypad in application mode
    case 'X': return '=';
    case 'j': return '*';
    case 'k': return '+';
    case 'l': return ',';
    case 'm': return '-';
    case 'n': return '.';
    case 'o': return '/';
    default: break;
  }
  if (final >= 'p' && final <= 'y') return '0' + (final - 'p');
  return letter_key(final, ctrl_in(letter_modifier(*p)));
}

// ESC [ or ESC O at the front: parameters, then one final byte. A byte that
// cannot belong to a sequence ends it early; the broken part is swallowed and
// that byte is decoded anew.
Step parse_sequence(std::string_view b, bool silence_over) {
  const bool csi = b[1] == '[';
  if (csi && b.size() >= 3 && b[2] == '[') {  // Linux console F1-F5: ESC [ [ A..E
    if (b.size() == 3) return silence_over ? Step{3} : kMore;
    auto f = static_cast<unsigned char>(b[3]);
    if (f < 0x20 || f >= 0x7F) return Step{3};
    return Step{4, f >= 'A' && f <= 'E' ? kFunctionKeys[f - 'A'] : kSwallowed};
  }
  for (size_t i = 2; i < b.size(); ++i) {
    auto c = static_cast<unsigned char>(b[i]);
    if (c < 0x20 || c >= 0x7F) return Step{i};
    bool final = csi ? (c >= 0x40 || c == '$') : c >= 0x40;
    if (!final) continue;
    auto params = b.substr(2, i - 2);
    return Step{i + 1, csi ? csi_key(params, static_cast<char>(c)) : ss3_key(params, static_cast<char>(c))};
  }
  return silence_over ? Step{b.size()} : kMore;
}

Step parse_escape(std::string_view b, bool silence_over) {
  if (b.size() == 1) return silence_over ? Step{1, key::Esc} : kMore;
  auto c = static_cast<unsigned char>(b[1]);
  if (c == '[' || c == 'O') return parse_sequence(b, silence_over);
  if (c == kEsc) {
    // ESC ESC [ ... is rxvt's Alt with a cursor or function key; two Escs otherwise.
    if (b.size() == 2) return silence_over ? Step{1, key::Esc} : kMore;
    if (b[2] != '[' && b[2] != 'O') return Step{1, key::Esc};
    Step inner = parse_sequence(b.substr(1), silence_over);
    return inner.used == 0 ? kMore : Step{inner.used + 1, inner.key};
  }
  if (c == 'c' || c == 'C') return Step{2, key::AltC};
  if (c >= 0x20 && c < 0x7F) return Step{2};  // another Alt key
  return Step{1, key::Esc};                    // Esc, then a control key or text
}

// A UTF-8 character at the front. A lone 0xE3 is the 8-bit Meta form of
// Alt-C; followed by continuation bytes it leads a (CJK) character. xterm
// with eightBitInput in UTF-8 mode sends Alt-C as U+00E3, which code page
// 437 lacks, so it can mean nothing else.
Step parse_utf8(std::string_view b, bool silence_over) {
  auto c = static_cast<unsigned char>(b[0]);
  size_t len = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
  if (len == 0) return Step{1};
  if (c == 0xE3 && (b.size() == 1 ? silence_over : !continuation(static_cast<unsigned char>(b[1]))))
    return Step{1, key::AltC};
  char32_t cp = c & (0x7F >> len);
  for (size_t i = 1; i < len; ++i) {
    if (i >= b.size()) return silence_over ? Step{b.size()} : kMore;
    auto d = static_cast<unsigned char>(b[i]);
    if (!continuation(d)) return Step{i};
    cp = (cp << 6) | (d & 0x3F);
  }
  // Bytes below 0x80 come as themselves; code page 437's glyphs for control
  // codes must not turn a typed symbol into a key code.
  if (cp == 0xE3) return Step{len, key::AltC};
  auto byte = unicode_to_cp437(cp);
  return Step{len, byte && *byte >= 0x80 ? *byte : kSwallowed};
}

Step parse(std::string_view b, bool silence_over) {
  auto c = static_cast<unsigned char>(b[0]);
  if (c == kEsc) return parse_escape(b, silence_over);
  if (c == 0x7F || c == 0x08) return Step{1, key::Backspace};
  if (c == '\r' || c == '\n') return Step{1, key::Enter};
  if (c == 0) return Step{1};  // Ctrl-Space: no key of the program
  if (c < 0x80) return Step{1, c};
  return parse_utf8(b, silence_over);
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes) {
  pending_.append(bytes);
  silent_ = std::chrono::milliseconds{0};
  decode(false);
}

void KeyDecoder::idle(std::chrono::milliseconds silence) {
  if (pending_.empty()) return;
  silent_ += silence;
  if (silent_ >= kEscWait) decode(true);
}

std::chrono::milliseconds KeyDecoder::wait_left() const {
  if (pending_.empty()) return std::chrono::milliseconds{0};
  return silent_ >= kEscWait ? std::chrono::milliseconds{0} : kEscWait - silent_;
}

std::optional<int> KeyDecoder::next() {
  if (keys_.empty()) return std::nullopt;
  int k = keys_.front();
  keys_.pop_front();
  return k;
}

void KeyDecoder::decode(bool silence_over) {
  std::string_view rest = pending_;
  while (!rest.empty()) {
    Step s = parse(rest, silence_over);
    if (s.used == 0) break;
    if (s.key != kSwallowed) keys_.push_back(s.key);
    rest.remove_prefix(s.used);
  }
  pending_.erase(0, pending_.size() - rest.size());
  if (silence_over) silent_ = std::chrono::milliseconds{0};
}

}  // namespace veldora::platform
