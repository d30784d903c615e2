/*
 * Keeps all records in one string, blank-filled and laid end to end, and writes header, records
 * and end mark through a FileReplacement whose commit comes last.
 */
#include "table/table_image.h"

#include <algorithm>
#include <cstring>

#include "table/file_replacement.h"

namespace veldora::table {

void TableImage::add(std::span<const std::string_view> values) {
  const std::size_t at = records_.size();
  // The blank fill does the padding: "AB" in a field of length 4 stays "AB" and two blanks,
  // because only the bytes present are copied over it.
  records_.resize(at + layout_.record_len, ' ');
  char* rec = records_.data() + at;
  for (std::size_t i = 0; i < values.size() && i < layout_.fields.size(); ++i) {
    const std::size_t n = std::min<std::size_t>(values[i].size(), static_cast<std::size_t>(layout_.fields[i].len));
    std::memcpy(rec + layout_.offsets[i], values[i].data(), n);
  }
  ++layout_.count;
}

void TableImage::write(FileSystem& fs, const std::string& path, Date stamp, const Site& site,
                       const std::string& name) const {
  const std::string head = header_bytes(layout_, stamp);
  FileReplacement out(fs, path);
  int err = out.open();
  if (!err) err = out.write(head.data(), head.size());
  if (!err) err = out.write(records_.data(), records_.size());
  if (!err) err = out.write(&kEndOfData, 1);
  if (!err) err = out.commit();
  if (err) raise_write_error(site, name, path, err, out.failed_step());
}

}  // namespace veldora::table
