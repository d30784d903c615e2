// Our index files on disk (the layout is written up in FORMAT.md).
//
// A file holds its key expression, the entries of the Index in order, a
// checksum of those entries and a hash of the table's keys in record order
// at the time it was written. Since an index depends on nothing but that
// sequence of keys, a file whose stored hash and count match the table is
// exactly the index the table needs; any other file (stale after a crash,
// damaged, or from another program) is rebuilt from the table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "table/file_system.h"
#include "table/index.h"
#include "table/key.h"

namespace veldora::table {

// The hash of the encoded keys of `count` records (record r at
// records + (r - 1) * record_len).
std::uint64_t table_key_hash(const Key& key, const char* records, std::size_t record_len, std::uint32_t count);

// The key expression a file states: ours (`ours` set), or the one a dBASE
// index file carries at offset 24; nullopt when neither can be read.
std::optional<std::string> stored_expression(std::string_view file, bool& ours);

// Fills `out` from the file when it is undamaged and was written for
// exactly these keys (same expression, key length, count and key hash).
bool load_index(std::string_view file, const Key& key, std::uint32_t count, std::uint64_t key_hash, Index& out);

// Writes the index to a new file beside `path` and renames it over `path`;
// 0 or the errno of the step that failed (the old file then stays), which
// `failed_step` then names.
int write_index(FileSystem& fs, const std::string& path, const Key& key, const Index& index,
                std::uint64_t key_hash, std::string& failed_step);

}  // namespace veldora::table
