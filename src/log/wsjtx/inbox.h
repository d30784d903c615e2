// The inbox WSJTX.ADI: every QSO that WSJT-X or JTDX announced, kept in
// the data directory before anything else is done with it, and what became
// of it.
//
// The file is ADIF (the ADI text form), so that any logger reads it and
// `veldora adif import` takes it again; dBASE tools leave it alone. A
// header of text ends with <EOH>; then one record per line, in the order
// the QSOs came, each ending in <EOR> and a line end. Every record begins
// with the fields of the program, in this order:
//
//   <APP_VELDORA_STATUS:1>N   what became of it (below), at a fixed place
//   <APP_VELDORA_MESSAGE:2>12 the message it came in: 5 "QSO Logged",
//                             12 "Logged ADIF"
//   <APP_VELDORA_SENDER:6>WSJT-X  the sender's Id
//   <APP_VELDORA_BAND:2>2m    the band of the log, and
//   <APP_VELDORA_PROP:2>MS    the propagation for a QSO without PROP_MODE,
//                             as the receiving program was told (the
//                             latter only when it was)
//
// and then the QSO's own fields (those of the Logged ADIF record, or made
// from the QSO Logged message). Line ends inside values become blanks.
//
// The status is one byte, overwritten in place when the QSO has been
// judged: N new, L logged, D already in the log, R the same QSO announced
// again (its other message, or a second time), S not logged (the import's
// rules refused it). An append is one write of a whole line, flushed
// before it returns, under the file's exclusive lock, so that the program
// and `veldora listen` may both append; what a crash of the machine
// inside an append left after the last whole line is cut off by the next
// append, and passed over until then.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/adif_reader.h"
#include "table/file_system.h"

namespace veldora::wsjtx {

enum class Status : char { fresh = 'N', logged = 'L', duplicate = 'D', repeat = 'R', skipped = 'S' };

// The fields of the program at the head of a record, as the receiver sets them.
struct Origin {
  int message = 12;    // 5 or 12
  std::string sender;  // the message's Id
  std::string band = "2m";
  std::string prop;    // a log code, or ""
};

struct InboxEntry {
  std::uint64_t offset = 0;  // of its line
  Status status = Status::fresh;
  Origin origin;
  formats::adif::Record record;  // every field, the program's own too
};

class Inbox {
 public:
  // The inbox in dir ("" for the current directory) on fs, whatever the
  // case of its name.
  Inbox(table::FileSystem& fs, const std::string& dir);

  const std::string& path() const { return path_; }
  // The size of the file, 0 when there is none: what a watcher compares.
  std::uint64_t size();

  // Appends a QSO (its ADIF fields, "<CALL:6>SP4XYZ ...") with the
  // program's fields and status N, making the file with its header when
  // it is missing. 0 once it is on the disk, else the errno value.
  int append(const Origin& origin, std::string_view fields);
  // Every whole record, in the order of the file. 0 or the errno value (a
  // missing file is an empty inbox).
  int read(std::vector<InboxEntry>& out);
  // Sets the status of the records at these offsets; 0 once it is on the
  // disk, else the errno value.
  int mark(const std::vector<std::pair<std::uint64_t, Status>>& changes);

 private:
  table::FileSystem& fs_;
  std::string path_;
};

// An ADIF field as the inbox writes it: "<NAME:N>value", line ends in the
// value turned into blanks; nothing for an empty value.
std::string adif_field(std::string_view name, std::string_view value);

}  // namespace veldora::wsjtx
