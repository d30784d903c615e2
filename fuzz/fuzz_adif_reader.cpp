// Reads arbitrary bytes as an ADIF file. Whatever comes out must be whole
// records at rising positions with their true line numbers, names in
// capitals, values that stand in the input right after their specifier,
// and the records written out again must read back the same, without a
// problem.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "formats/adif_reader.h"

using namespace veldora::formats::adif;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

std::vector<Record> read_all(std::string_view bytes, std::vector<Problem>& problems) {
  std::vector<Record> records;
  Reader reader(bytes);
  Record rec;
  std::size_t calls = 0;
  while (reader.next(rec, problems)) {
    records.push_back(rec);
    check(++calls <= bytes.size());
  }
  check(rec.fields.empty());
  return records;
}

int line_of(std::string_view bytes, std::size_t offset) {
  int line = 1;
  for (std::size_t i = 0; i < offset; ++i) line += bytes[i] == '\n';
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<Problem> problems;
  const std::vector<Record> records = read_all(bytes, problems);

  std::size_t after = 0;
  std::string again;
  for (const Record& r : records) {
    check(!r.fields.empty());
    check(r.offset >= after && r.offset < size);
    check(r.line == line_of(bytes, r.offset));
    std::size_t at = r.offset;
    for (const Field& f : r.fields) {
      check(!f.name.empty() && f.name != "EOR" && f.name != "EOH");
      for (char c : f.name) check(c > ' ' && c < 127 && !(c >= 'a' && c <= 'z'));
      const std::size_t tag = bytes.find('<', at);
      check(tag != std::string_view::npos);
      const std::size_t value = bytes.find('>', tag) + 1;
      check(bytes.substr(value, f.value.size()) == f.value);
      at = value + f.value.size();
      again += "<" + f.name + ":" + std::to_string(f.value.size()) + ">" + f.value;
    }
    after = at;
    again += "<EOR>\n";
  }
  for (const Problem& p : problems) {
    check(p.offset <= size && !p.what.empty());
    check(p.line == line_of(bytes, p.offset));
  }

  std::vector<Problem> none;
  const std::vector<Record> back = read_all(again, none);
  check(none.empty() && back.size() == records.size());
  for (std::size_t i = 0; i < back.size(); ++i) {
    check(back[i].fields.size() == records[i].fields.size());
    for (std::size_t k = 0; k < back[i].fields.size(); ++k) {
      check(back[i].fields[k].name == records[i].fields[k].name);
      check(back[i].fields[k].value == records[i].fields[k].value);
    }
  }
  return 0;
}
