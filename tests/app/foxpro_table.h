// A square file as Visual FoxPro writes it, made byte by byte: first byte
// 0x30, each field's place in the record beside its length, 263 bytes of
// database link after the descriptors, no end mark after the records.
#pragma once

#include <string>
#include <vector>

namespace veldora::test {

inline std::string foxpro_square_file(const std::vector<std::string>& squares) {
  std::string h(32 + 32 + 1 + 263, '\0');
  h[0] = 0x30;
  h[1] = 126, h[2] = 5, h[3] = 17;
  h[4] = static_cast<char>(squares.size());
  h[8] = static_cast<char>(h.size() & 0xFF), h[9] = static_cast<char>(h.size() >> 8);
  h[10] = 5;
  h.replace(32, 3, "SQR");
  h[32 + 11] = 'C';
  h[32 + 12] = 1;
  h[32 + 16] = 4;
  h[64] = 0x0D;
  for (const auto& q : squares) h += " " + q;
  return h;
}

}  // namespace veldora::test
