// Code page 437, the character set of every text in the program and its files.
//
// Strings inside the program hold code page 437 bytes. Source literals are
// written in UTF-8 and turned into code page 437 with cp437(); only the
// terminal back end goes the other way, cell by cell.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veldora {

// The Unicode code point that code page 437 shows for a byte.
char32_t cp437_to_unicode(uint8_t byte);
// The byte for a code point, or nullopt when code page 437 lacks it.
std::optional<uint8_t> unicode_to_cp437(char32_t cp);

// UTF-8 text to code page 437; characters it lacks become '?'.
std::string cp437(std::string_view utf8);
// Code page 437 text to UTF-8 (for messages on stderr and for tests).
std::string utf8(std::string_view cp437_text);

// Appends the UTF-8 form of one code point.
void append_utf8(std::string& out, char32_t cp);

}  // namespace veldora
