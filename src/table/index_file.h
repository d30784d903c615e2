// Our index files on disk (the layout is written up in FORMAT.md).
//
// A file holds its key expression and a sorted body of entries with their
// hash, then a tail of blocks, each the changes of entries since the block
// before (an entry inserted, erased, or a record packed out, which moves
// every later record number down by one) and the state of the table after
// them: its record count, its fingerprint and the identity of its file.
// Blocks are chained by a hash that starts from the header's, so a block
// cut short by a crash, or one that does not belong to this body, ends the
// tail there. A save costs one block in each index file; when the tail
// grows past a fraction of the body, the file is written anew (folded).
//
// The file fits a table when its last state names the table's record
// count and either the table's fingerprint or an identity of the table
// file that proves it unchanged (file_system.h); then its entries are the
// body with the changes applied. A file with a body only (no change since)
// also fits a table whose keys, in record order, hash to its key hash: the
// table changed in fields the key does not use. Any other file is rebuilt.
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

// The state of a table as an index file records it.
struct TableMark {
  std::uint32_t count = 0;
  std::uint64_t fingerprint = 0;
  bool has_identity = false;  // else only count and fingerprint say it
  FileIdentity identity;
  std::int64_t taken_at = 0;  // when the identity was taken
};

// What our file says about itself, checked against its own header hash.
struct IndexHead {
  std::uint32_t key_len = 0, count = 0;  // count: entries of the body
  std::uint64_t key_hash = 0, body_hash = 0, fingerprint = 0;
  std::uint64_t header_hash = 0;
  std::uint64_t body_offset = 0;  // where the entries begin
};
std::optional<IndexHead> read_head(std::string_view start, std::uint64_t file_size, const Key& key);

// The changes of entries, as blocks hold them: kind, record number (4
// bytes, big-endian), the key. kInsert and kErase name one entry; kPackOut
// erases the entry and moves every record number above it down by one.
inline constexpr char kInsert = '+', kErase = '-', kPackOut = 'p';
inline std::size_t change_length(std::size_t key_len) { return 5 + key_len; }
void add_change(std::string& changes, char kind, const char* key, std::size_t key_len, std::uint32_t recno);

// The tail of a file as far as its blocks are sound.
struct IndexTail {
  std::string changes;           // of every sound block, in order
  std::size_t change_count = 0;  // of them
  bool changed_entries = false;  // some block holds a change (the body's key hash no longer says the keys)
  TableMark mark;                // after the last sound block; the body's when there is none
  std::uint64_t chain = 0;       // after the last sound block
  std::uint64_t end = 0;         // where the next block goes
  std::uint64_t bytes = 0;       // that the sound blocks take
};

// Reads the entries of a file whose head was read, into `out` as they
// are, once their hash matches, and the sound blocks of its tail into
// `tail`. False, `out` left empty, when the entries fail. A read error is
// returned in `err`.
bool load_index(File& file, const IndexHead& head, std::uint64_t file_size, Index& out, IndexTail& tail, int& err);
// Applies changes in order; false when one does not fit the entries (the
// file is then not to be taken).
bool apply_changes(Index& index, std::string_view changes);
// True when the entries are ascending and name each record 1..count once:
// the check of a file taken on its key hash alone.
bool names_every_record(const Index& index, std::uint32_t count);

// Writes the whole file anew beside `path` and renames it over `path`: the
// header, the index's entries as the body, and one block without changes
// that records `mark`. 0 or the errno of the step that failed (the old file
// then stays), which `failed_step` names. `tail` gets what appending needs.
int write_index(FileSystem& fs, const std::string& path, const Key& key, const Index& index, std::uint64_t key_hash,
                const TableMark& mark, IndexTail& tail, std::string& failed_step);

// Appends one block of `count` changes and the table's `mark` at
// tail.end, in one write, and cuts off what lay beyond it (a block a crash
// cut short); `tail` follows. 0 or the errno.
int append_block(FileSystem& fs, const std::string& path, std::string_view changes, std::size_t count,
                 const TableMark& mark, IndexTail& tail);

}  // namespace veldora::table
