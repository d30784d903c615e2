/*
 * Keeps received QSOs in a text file of one ADIF record per line and gives each a status that can
 * change later. append() adds a line with status N under an exclusive lock, read() parses the
 * whole lines under a shared lock and notes each line's byte offset, and mark() uses those offsets
 * to overwrite single status bytes. The offsets stay good because the code here does not move or
 * resize a whole line once it is written.
 */
#include "log/wsjtx/inbox.h"

#include "schema/tables.h"

namespace veldora::wsjtx {
namespace {

// Doubles as the distance from the start of a line to its status byte: the text is 22 bytes long,
// so the status of a line at offset 1000 is byte 1022. read() and mark() both rely on append()
// writing it first.
constexpr std::string_view kStatusField = "<APP_VELDORA_STATUS:1>";
constexpr std::string_view kEnd = "<EOR>";

constexpr std::string_view kHeader =
    "QSOs announced by WSJT-X and JTDX, as VELDORA received them: one record\n"
    "per line in the order they came. APP_VELDORA_STATUS tells what became of\n"
    "each: N new, L logged, D already in the log, R the same QSO announced\n"
    "again, S not logged (refused by the rules of the ADIF import).\n"
    "<ADIF_VER:5>3.1.4 <PROGRAMID:7>VELDORA <EOH>\n";

bool ends_with(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// The lock of the file for as long as the object lives.
class Held {
 public:
  Held(table::File& f, table::File::Lock kind) : f_(f), err_(f.lock(kind)) {}
  ~Held() {
    if (!err_) f_.lock(table::File::Lock::none);
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  int error() const { return err_; }

 private:
  table::File& f_;
  int err_;
};

int read_all(table::File& f, std::string& bytes) {
  std::uint64_t size = 0;
  if (int err = f.size(size)) return err;
  bytes.resize(size);
  std::size_t got = 0;
  if (int err = f.read_at(0, bytes.data(), bytes.size(), got)) return err;
  // The read may return fewer bytes than the size promised; without this the rest would be parsed
  // as zero bytes.
  bytes.resize(got);
  return 0;
}

// What a crash of the machine inside an append left after the last line
// end goes, so that every reader of the file sees whole records only. Only
// an append writes there, and it holds the lock: nothing else is under way.
int cut_unfinished_line(table::File& f, std::uint64_t& end) {
  std::string tail;
  const std::uint64_t from = end > 4096 ? end - 4096 : 0;
  tail.resize(end - from);
  std::size_t got = 0;
  if (int err = f.read_at(from, tail.data(), tail.size(), got)) return err;
  tail.resize(got);
  if (!tail.empty() && tail.back() == '\n') return 0;
  // Everything after the last line end goes: with end 5000 the tail starts at 904, and a line end
  // at index 3000 in it gives a new end of 904 + 3000 + 1 = 3905.
  const std::size_t nl = tail.rfind('\n');
  // A line longer than that is no record of ours either.
  const std::uint64_t keep = nl == std::string::npos ? from : from + nl + 1;
  if (int err = f.truncate(keep)) return err;
  end = keep;
  return 0;
}

Status status_of(char c) {
  switch (c) {
    case 'L': return Status::logged;
    case 'D': return Status::duplicate;
    case 'R': return Status::repeat;
    case 'S': return Status::skipped;
    // An unknown status byte counts as new, so the record is judged rather than lost.
    default: return Status::fresh;
  }
}

}  // namespace

std::string adif_field(std::string_view name, std::string_view value) {
  if (value.empty()) return {};
  std::string v(value);
  for (char& c : v)
    if (c == '\n' || c == '\r') c = ' ';
  return "<" + std::string(name) + ":" + std::to_string(v.size()) + ">" + v + " ";
}

Inbox::Inbox(table::FileSystem& fs, const std::string& dir)
    : fs_(fs), path_(fs.resolve(table::in_dir(dir, schema::kWsjtxInbox))) {}

// A file that cannot be opened counts as size 0, as a missing one does.
std::uint64_t Inbox::size() {
  int err = 0;
  if (!fs_.exists(path_)) return 0;
  auto f = fs_.open(path_, err);
  std::uint64_t n = 0;
  if (f) f->size(n);
  return n;
}

int Inbox::append(const Origin& origin, std::string_view fields) {
  std::string line(kStatusField);
  line += static_cast<char>(Status::fresh);
  line += ' ';
  line += adif_field("APP_VELDORA_MESSAGE", std::to_string(origin.message));
  line += adif_field("APP_VELDORA_SENDER", origin.sender);
  line += adif_field("APP_VELDORA_BAND", origin.band);
  line += adif_field("APP_VELDORA_PROP", origin.prop);
  line += fields;
  line += kEnd;
  line += '\n';

  int err = 0;
  auto f = fs_.open_or_create(path_, err);
  if (!f) return err;
  Held held(*f, table::File::Lock::exclusive);
  if (held.error()) return held.error();
  // The end is asked for only under the lock; taken earlier, another program's append could land
  // in between and be overwritten.
  std::uint64_t end = 0;
  if ((err = f->size(end))) return err;
  if (end > 0 && (err = cut_unfinished_line(*f, end))) return err;
  // The end is 0 for a new file and also when the cut left nothing, so the header goes in with the
  // first record in one write.
  std::string bytes = end == 0 ? std::string(kHeader) : std::string();
  bytes += line;
  if ((err = f->write_at(end, bytes.data(), bytes.size()))) return err;
  return f->sync();
}

int Inbox::read(std::vector<InboxEntry>& out) {
  out.clear();
  if (!fs_.exists(path_)) return 0;
  int err = 0;
  auto f = fs_.open(path_, err);
  if (!f) return err;
  std::string bytes;
  {
    // The lock covers only the reading; parsing works on the copy in memory, so an append need not
    // wait for it.
    Held held(*f, table::File::Lock::shared);
    if (held.error()) return held.error();
    if ((err = read_all(*f, bytes))) return err;
  }
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find('\n', at);
    const bool whole_line = end != std::string::npos;
    if (!whole_line) end = bytes.size();
    std::string_view line(bytes.data() + at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Header lines fail this test. The size must exceed the prefix, not just equal it, so that a
    // status byte is there to read.
    if (whole_line && line.size() > kStatusField.size() && line.substr(0, kStatusField.size()) == kStatusField &&
        ends_with(line, kEnd)) {
      formats::adif::Reader reader(line);
      InboxEntry e;
      std::vector<formats::adif::Problem> problems;
      if (reader.next(e.record, problems) && problems.empty()) {
        e.offset = at;
        e.status = status_of(line[kStatusField.size()]);
        auto text = [&e](const char* name) {
          const std::string* v = e.record.get(name);
          return v ? *v : std::string();
        };
        // Anything but 5, a missing field included, counts as 12.
        e.origin.message = text("APP_VELDORA_MESSAGE") == "5" ? 5 : 12;
        e.origin.sender = text("APP_VELDORA_SENDER");
        e.origin.band = text("APP_VELDORA_BAND");
        if (e.origin.band.empty()) e.origin.band = "2m";
        e.origin.prop = text("APP_VELDORA_PROP");
        out.push_back(std::move(e));
      }
    }
    at = end + 1;
  }
  return 0;
}

int Inbox::mark(const std::vector<std::pair<std::uint64_t, Status>>& changes) {
  if (changes.empty()) return 0;
  int err = 0;
  auto f = fs_.open(path_, err);
  if (!f) return err;
  for (const auto& [offset, status] : changes) {
    const char c = static_cast<char>(status);
    if ((err = f->write_at(offset + kStatusField.size(), &c, 1))) return err;
  }
  return f->sync();
}

}  // namespace veldora::wsjtx
