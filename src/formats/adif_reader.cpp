/*
 * Cuts a byte string into records with a cursor, pos_. parse_tag() leaves the cursor alone and
 * describes the tag at a given '<'; skip_header() and next() decide from that where to go on. The
 * constructor steps over a byte order mark and a header, then the caller repeats next() until it
 * returns false. next() gathers fields up to <EOR>; damage is reported, drops what was gathered,
 * and reading goes on behind it.
 */
#include "formats/adif_reader.h"

#include <algorithm>

#include "base/text.h"

namespace veldora::formats::adif {

namespace {

// Bytes of 128 and above are refused whether char is signed or not: they fail the first test or
// the second.
bool name_char(char c) {
  return c > ' ' && c < 127 && c != ',' && c != ':' && c != '<' && c != '>' && c != '{' && c != '}';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_alnum(char c) { return is_digit(c) || (upper_ascii(c) >= 'A' && upper_ascii(c) <= 'Z'); }

// Finds "<EOR>" in any case within [from, to).
std::size_t find_eor_in(std::string_view s, std::size_t from, std::size_t to) {
  static constexpr std::string_view eor = "<EOR>";
  to = std::min(to, s.size());
  for (std::size_t i = s.find('<', from); i != std::string_view::npos && i + eor.size() <= to;
       i = s.find('<', i + 1)) {
    bool same = true;
    for (std::size_t k = 1; k < eor.size() && same; ++k) same = upper_ascii(s[i + k]) == eor[k];
    if (same) return i;
  }
  return std::string_view::npos;
}

}  // namespace

// Names are stored in capitals and compared exactly, so a name asked for in small letters finds
// nothing. The pointer leads into fields, which next() clears when it fills the same record again.
const std::string* Record::get(std::string_view upper_name) const {
  for (const Field& f : fields)
    if (f.name == upper_name) return &f.value;
  return nullptr;
}

struct Reader::Tag {
  std::string name;
  bool has_length = false;
  std::size_t length = 0;
  std::size_t end = 0;  // just past '>'
  std::string fault;    // set when the '<' opens something that is not a whole specifier
};

Reader::Reader(std::string_view bytes) : bytes_(bytes) {
  if (bytes_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
  line_pos_ = pos_;
  if (pos_ < bytes_.size() && bytes_[pos_] == '<') {
    header_open_ = true;
  } else {
    skip_header();
  }
}

// "<call:5:S>" gives the name CALL, length 5 and an end just behind '>'; the type letter is passed
// over. "<EOR>" gives a name without length. After a fault, end is still 0 and must not be used.
bool Reader::parse_tag(std::size_t at, Tag& tag) const {
  tag = Tag{};
  std::size_t i = at + 1;
  const std::size_t n = bytes_.size();
  while (i < n && name_char(bytes_[i])) tag.name += upper_ascii(bytes_[i++]);
  if (tag.name.empty()) {
    tag.fault = "'<' that opens no field";
    return false;
  }
  if (i < n && bytes_[i] == ':') {
    ++i;
    std::size_t digits = 0;
    while (i < n && is_digit(bytes_[i])) {
      // The thirteenth digit stops the loop before it is added, so the length stays below 10^12
      // and does not wrap in a 64-bit size_t.
      if (++digits > 12) break;
      tag.length = tag.length * 10 + static_cast<std::size_t>(bytes_[i++] - '0');
    }
    if (digits == 0 || digits > 12) {
      tag.fault = "bad length in <" + tag.name + ">";
      return false;
    }
    tag.has_length = true;
    if (i < n && bytes_[i] == ':') {
      ++i;
      while (i < n && is_alnum(bytes_[i])) ++i;
    }
  }
  if (i >= n || bytes_[i] != '>') {
    tag.fault = "unfinished <" + tag.name + ">";
    return false;
  }
  tag.end = i + 1;
  return true;
}

// A header is free text with optional specifiers; a '<' that is not one is
// taken as text. Without an <EOH> the bytes are read as records from the start.
void Reader::skip_header() {
  const std::size_t start = pos_;
  Tag tag;
  for (std::size_t i = bytes_.find('<', pos_); i != std::string_view::npos; i = bytes_.find('<', i)) {
    if (!parse_tag(i, tag)) {
      ++i;
      continue;
    }
    if (tag.name == "EOH") {
      pos_ = tag.end;
      return;
    }
    // Jumping over the value keeps an "<EOH>" written inside it from ending the header. A length
    // greater than the bytes left is not followed; the search then goes on just behind the tag.
    i = tag.has_length && tag.length <= bytes_.size() - tag.end ? tag.end + tag.length : tag.end;
  }
  pos_ = start;
  header_open_ = true;
}

// Counts on from the last offset asked for, so rising offsets cost one pass over the bytes
// altogether. A smaller offset starts again from the first byte.
int Reader::line_at(std::size_t offset) {
  if (offset < line_pos_) {
    line_pos_ = 0;
    line_ = 1;
  }
  line_ += static_cast<int>(std::count(bytes_.begin() + static_cast<std::ptrdiff_t>(line_pos_),
                                       bytes_.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
  line_pos_ = offset;
  return line_;
}

std::size_t Reader::find_eor(std::size_t from) const {
  std::size_t at = find_eor_in(bytes_, from, bytes_.size());
  return at == std::string_view::npos ? bytes_.size() : at + 5;
}

// Leaves pos_ to the caller, which knows how far to skip. Closing the header here means that an
// <EOH> after damage no longer turns earlier fields into header fields.
void Reader::damaged(std::size_t at, std::string what, std::vector<Problem>& problems) {
  problems.push_back({at, line_at(at), std::move(what)});
  header_open_ = false;
}

bool Reader::next(Record& out, std::vector<Problem>& problems) {
  out.fields.clear();
  std::size_t start = 0;
  Tag tag;
  while (true) {
    const std::size_t lt = bytes_.find('<', pos_);
    if (lt == std::string_view::npos) {
      // Empty fields after the last record are no record.
      const bool data = std::any_of(out.fields.begin(), out.fields.end(), [](const Field& f) { return !f.value.empty(); });
      if (data) damaged(start, "record without <EOR> at the end of the file", problems);
      out.fields.clear();
      pos_ = bytes_.size();
      return false;
    }
    // With no field gathered yet, this '<' may open a record, so its offset is kept for the record
    // or for the report at the end of the bytes.
    if (out.fields.empty()) start = lt;
    if (!parse_tag(lt, tag)) {
      damaged(lt, tag.fault, problems);
      pos_ = find_eor(lt + 1);
      out.fields.clear();
      continue;
    }
    if (tag.name == "EOR") {
      pos_ = tag.end;
      header_open_ = false;
      if (out.fields.empty()) continue;
      out.offset = start;
      out.line = line_at(start);
      return true;
    }
    if (tag.name == "EOH") {
      pos_ = tag.end;
      // Fields before the first <EOH> of a file that opened with a specifier were its header and
      // go without a report. Later they are a damaged record. Either way reading goes on right
      // behind the tag, so the record after it is kept.
      if (header_open_) {
        header_open_ = false;
      } else if (!out.fields.empty()) {
        damaged(lt, "<EOH> inside a record", problems);
      }
      out.fields.clear();
      continue;
    }
    if (!tag.has_length) {
      // A tag without data after the last record is the file's end mark
      // (<APP_LoTW_EOF> of the QSL service).
      if (out.fields.empty() && bytes_.find('<', tag.end) == std::string_view::npos) {
        pos_ = bytes_.size();
        return false;
      }
      damaged(lt, "no length in <" + tag.name + ">", problems);
      pos_ = find_eor(tag.end);
      out.fields.clear();
      continue;
    }
    const std::size_t room = bytes_.size() - tag.end;
    // An <EOR> that begins inside the value means the length is wrong.
    const std::size_t inner = find_eor_in(bytes_, tag.end, tag.end + std::min(tag.length, room) + 4);
    // The search reaches four bytes past the value to catch an <EOR> whose '<' is the last byte
    // counted. In "<CALL:6>XX1XX<EOR>" it covers 10 bytes and finds the tag at 5; with the right
    // length 5 it covers 9 and finds none.
    if (inner != std::string_view::npos) {
      damaged(lt, "length of " + tag.name + " runs past <EOR>", problems);
      pos_ = inner + 5;
      out.fields.clear();
      continue;
    }
    // Tested after the search for <EOR>: an overlong length with an <EOR> behind it costs one
    // record, and one without any gives up the rest of the bytes.
    if (tag.length > room) {
      damaged(lt, "length of " + tag.name + " runs past the end of the file", problems);
      pos_ = bytes_.size();
      out.fields.clear();
      continue;
    }
    // A length that takes in the line end after the value counts it in.
    std::string_view value = bytes_.substr(tag.end, tag.length);
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.remove_suffix(1);
    out.fields.push_back({std::move(tag.name), std::string(value)});
    // Steps by the counted length, not by that of the trimmed value, because the line end was
    // counted in.
    pos_ = tag.end + tag.length;
  }
}

}  // namespace veldora::formats::adif
