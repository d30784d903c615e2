// Our index files on disk (the layout is written up in FORMAT.md).
//
// A file holds its key expression, the entries of the Index in order, a
// checksum of those entries, a hash of the table's keys in record order
// and a fingerprint of the table's bytes at the time it was written. A file
// whose fingerprint matches the table is taken as it is: reading it costs
// the read and one hash over its entries. When only the key hash matches
// (the table changed in fields the key does not use), the entries are
// checked in full and used. Any other file (stale after a crash, damaged,
// from another program) is rebuilt from the table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "table/file_system.h"
#include "table/hash.h"
#include "table/index.h"
#include "table/key.h"

namespace veldora::table {

// The longest start of a file that stored_expression() and read_head() need.
inline constexpr std::size_t kIndexHeadMax = 56 + 4096;

// Reads n bytes at offset into out, a piece at a time, each piece added to
// `hash` while it is still in the cache; `got` tells how many came.
int read_hashed(File& file, std::uint64_t offset, char* out, std::size_t n, std::size_t& got, Hash64& hash);

// The hash of n encoded keys of key_len bytes held one after the other in
// record order; table_key_hash() encodes them from the records first.
std::uint64_t held_key_hash(const char* keys, std::size_t key_len, std::size_t n);
std::uint64_t table_key_hash(const Key& key, const char* records, std::size_t record_len, std::uint32_t count);

// The key expression a file states: ours (`ours` set), or the one a dBASE
// index file carries at offset 24; nullopt when neither can be read.
// `start` is the file's first kIndexHeadMax bytes (or all of a shorter file).
std::optional<std::string> stored_expression(std::string_view start, bool& ours);

// What our file says about itself, checked against its own header hash.
struct IndexHead {
  std::uint32_t key_len = 0, count = 0;
  std::uint64_t key_hash = 0, body_hash = 0, fingerprint = 0;
  std::uint64_t body_offset = 0;  // where the entries begin
};
std::optional<IndexHead> read_head(std::string_view start, std::uint64_t file_size, const Key& key);

// Reads the entries of a file whose head was read, into `out` as they are,
// once their hash matches. `full_check` also proves them ordered and naming
// every record once (the table changed since they were written); otherwise
// the reader of the index checks each record number it takes from them.
// False, `out` left empty, when they fail. A read error is returned in `err`.
bool load_entries(File& file, const IndexHead& head, bool full_check, Index& out, int& err);

// Writes the index to a new file beside `path` and renames it over `path`;
// 0 or the errno of the step that failed (the old file then stays), which
// `failed_step` then names.
int write_index(FileSystem& fs, const std::string& path, const Key& key, const Index& index, std::uint64_t key_hash,
                std::uint64_t fingerprint, std::string& failed_step);

// Puts a new table fingerprint into a file that holds exactly `key`'s
// entries already: one small write in place. A write cut short leaves a
// header that fails its hash, so the file is rebuilt when next opened.
int update_fingerprint(FileSystem& fs, const std::string& path, const Key& key, std::uint64_t fingerprint);

}  // namespace veldora::table
