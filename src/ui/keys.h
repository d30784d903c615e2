// Key codes as the program compares them, and the key-name table.
//
// Every back end delivers these codes: printable keys as their code page 437
// byte, the rest as below. The same names serve the terminal decoder's
// tests, the scripted back end ("F2 Down Enter") and the screen tests.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veldora::key {

constexpr int Enter = 13, Esc = 27;
constexpr int Up = 5, Down = 24, Left = 19, Right = 4;
constexpr int Home = 1, End = 6, PgUp = 18, PgDn = 3;
constexpr int CtrlHome = 29, CtrlEnd = 23, CtrlPgUp = 31, CtrlPgDn = 30;
constexpr int CtrlLeft = 26, CtrlRight = 2;
constexpr int Ins = 22, Del = 7, Backspace = 8, Tab = 9;
constexpr int CtrlW = 23;
constexpr int F1 = 28;
constexpr int F2 = -1, F3 = -2, F4 = -3, F5 = -4, F6 = -5, F7 = -6, F8 = -7, F9 = -8, F10 = -9;
constexpr int AltC = 302;
// Not a key: a wait that woke without one, for the work between keys
// (ui/backend.h, Backend::set_wake).
constexpr int Idle = 400;

inline bool printable(int k) { return k >= 32 && k <= 255 && k != 127; }
// Capitals and small letters count as equal where a key chooses by first letter.
inline int fold(int c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }

// "F2", "Enter", "CtrlPgDn", "AltC", "Idle" ... ; nullopt for an unknown name.
std::optional<int> from_name(std::string_view name);
// The name of a code; a printable key is its character in quotes.
std::string name(int code);

// Parses a key script: names separated by blanks, and text in double
// quotes typed character by character (UTF-8 in the script, code page 437
// out). "\"dl1abc\" Enter F2" gives d l 1 a b c Enter F2. Throws
// std::invalid_argument on an unknown name.
std::vector<int> parse_script(std::string_view script);

}  // namespace veldora::key
