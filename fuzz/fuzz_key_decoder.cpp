// Feeds arbitrary bytes to the terminal's key decoder, in arbitrary chunks,
// and checks what the decoder promises:
//  - every byte sequence decodes: after the Esc wait of silence nothing is
//    left waiting;
//  - nothing is invented: at most one key per byte, and only codes the
//    program knows (code page 437 bytes, control keys, F2 ... F10, Alt-C);
//  - the chunks the bytes came in change nothing, as long as no silence
//    falls between them;
//  - text without Esc and without bytes of 0x80 and above arrives exactly,
//    one key per byte (Enter for CR and LF, Backspace for DEL and BS,
//    nothing for NUL).
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_decoder.h"
#include "ui/keys.h"

using veldora::platform::KeyDecoder;
namespace key = veldora::key;

namespace {

std::vector<int> drain(KeyDecoder& d) {
  std::vector<int> out;
  while (auto k = d.next()) out.push_back(*k);
  return out;
}

std::vector<int> decode_whole(std::string_view bytes) {
  KeyDecoder d;
  d.feed(bytes);
  d.idle(KeyDecoder::kEscWait);
  return drain(d);
}

bool known(int k) {
  if (k >= 1 && k <= 255 && k != 127) return true;
  if (k >= key::F10 && k <= key::F2) return true;
  return k == key::AltC;
}

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte chooses where the chunks end; the rest are the bytes.
  const unsigned cut_seed = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::vector<int> whole = decode_whole(bytes);
  check(whole.size() <= bytes.size());
  for (int k : whole) check(known(k));

  KeyDecoder chunked;
  std::vector<int> got;
  std::size_t at = 0, step = 1 + cut_seed % 7;
  while (at < bytes.size()) {
    const std::size_t n = std::min(step, bytes.size() - at);
    chunked.feed(bytes.substr(at, n));
    at += n;
    step = 1 + (step * 5 + cut_seed) % 11;
    for (int k : drain(chunked)) got.push_back(k);
  }
  chunked.idle(KeyDecoder::kEscWait);
  check(!chunked.waiting());
  for (int k : drain(chunked)) got.push_back(k);
  check(got == whole);

  // The plain text of the same bytes.
  std::string plain;
  for (char c : bytes)
    if (c != '\x1B' && static_cast<unsigned char>(c) < 0x80) plain += c;
  std::vector<int> want;
  for (char c : plain) {
    if (c == '\r' || c == '\n')
      want.push_back(key::Enter);
    else if (c == 0x7F || c == 0x08)
      want.push_back(key::Backspace);
    else if (c != 0)
      want.push_back(static_cast<unsigned char>(c));
  }
  check(decode_whole(plain) == want);
  return 0;
}
