/*
 * Cuts a byte string into lines without copying, so each line handed out points into the caller's
 * bytes, and makes short quotes for problem texts.
 */
#include "formats/text_lines.h"

#include <cstring>

namespace veldora::formats {

Lines::Lines(std::string_view bytes) : bytes_(bytes) {
  if (bytes_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
}

bool Lines::next(std::string_view& line) {
  if (pos_ >= bytes_.size()) return false;
  const char* start = bytes_.data() + pos_;
  const std::size_t left = bytes_.size() - pos_;
  const void* lf = std::memchr(start, '\n', left);
  std::size_t length = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - start) : left;
  pos_ += lf ? length + 1 : length;
  // Done after pos_ has moved by the full length: "AB" with CR LF advances 4 and yields 2
  // characters.
  if (length > 0 && start[length - 1] == '\r') --length;
  line = std::string_view(start, length);
  ++number_;
  return true;
}

std::string quoted(std::string_view s) {
  constexpr std::size_t kMost = 20;
  std::string out = "\"";
  for (std::size_t i = 0; i < s.size() && i < kMost; ++i) {
    // Unsigned, or bytes from 0x80 would compare below 0x20 where char is signed.
    const unsigned char c = static_cast<unsigned char>(s[i]);
    out += (c < 0x20 || c == 0x7F) ? '?' : s[i];
  }
  if (s.size() > kMost) out += "...";
  return out + "\"";
}

}  // namespace veldora::formats
