// The records of a table in the order of a key, held in memory.
//
// An entry is the encoded key followed by the record number (4 bytes,
// big-endian), so entries are unique and memcmp over the whole entry orders
// by key and then by record number: duplicates keep record order. Entries
// live in blocks of at most cap() entries, each block sorted and every
// entry of a block below every entry of the next; `fences_` holds the first
// entry of every block contiguously, so a lookup is a binary search over
// the fences and one within a block. An index loaded from its file or
// built in bulk is one block holding every entry as they came (adopt());
// an insert or erase there moves only the entries around it into a block
// of the usual size, so a change after opening costs little; once the
// pieces number kMostPieces the rest is split into blocks in one go. A Pos
// stays valid until the next insert or erase (version() tells).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "table/record_buffer.h"

namespace veldora::table {

class Index {
 public:
  struct Pos {
    std::uint32_t block = 0, slot = 0;
    friend bool operator==(const Pos&, const Pos&) = default;
  };

  explicit Index(std::size_t key_len);

  std::size_t key_len() const { return key_len_; }
  std::size_t entry_len() const { return entry_len_; }
  std::size_t size() const { return size_; }
  std::uint64_t version() const { return version_; }

  void clear();
  // Adds an entry at the end; entries must come in ascending order (loading
  // and bulk building). Returns false when one does not.
  bool append_sorted(const char* key, std::uint32_t recno);
  // Takes n complete entries (key and record number) that the caller knows
  // to be in ascending order, as they are: no copy, no comparison.
  void adopt(RecordBuffer entries, std::size_t n);
  // Writes the entry of (key, recno) as it is stored: the key, then the
  // record number big-endian.
  static void put_recno(char* at, std::uint32_t recno) {
    at[0] = static_cast<char>(recno >> 24);
    at[1] = static_cast<char>(recno >> 16);
    at[2] = static_cast<char>(recno >> 8);
    at[3] = static_cast<char>(recno);
  }
  static std::uint32_t get_recno(const char* at) {
    auto e = reinterpret_cast<const unsigned char*>(at);
    return (std::uint32_t{e[0]} << 24) | (std::uint32_t{e[1]} << 16) | (std::uint32_t{e[2]} << 8) | e[3];
  }
  void insert(const char* key, std::uint32_t recno);
  // False when there is no such entry.
  bool erase(const char* key, std::uint32_t recno);
  // Erases the entry of (key, recno) and moves every record number above
  // recno down by one, as packing that record away does; the order stays,
  // no key is touched. False when there is no such entry.
  bool pack_out(const char* key, std::uint32_t recno);

  Pos begin() const { return {0, 0}; }
  Pos end() const { return {static_cast<std::uint32_t>(blocks_.size()), 0}; }
  Pos last() const;  // end() when empty
  Pos next(Pos p) const;
  Pos prev(Pos p) const;  // end() before the first entry
  // The first entry whose key, compared over `len` bytes, is not below `prefix`.
  Pos lower_bound(const char* prefix, std::size_t len) const;
  Pos find(const char* key, std::uint32_t recno) const;  // end() when absent

  // The entries block by block, in order: for writing them out in bulk.
  std::size_t block_count() const { return blocks_.size(); }
  std::string_view block_bytes(std::size_t b) const {
    return {blocks_[b].data, std::size_t{blocks_[b].n} * entry_len_};
  }

  const char* entry(Pos p) const { return blocks_[p.block].data + p.slot * entry_len_; }
  std::uint32_t recno(Pos p) const;

 private:
  // Pieces of adopted memory carved before every entry moves into blocks
  // of its own (a list this long still costs next to nothing to search).
  static constexpr std::size_t kMostPieces = 4096;
  struct Block {
    std::uint32_t n = 0;
    char* data = nullptr;         // in `own`, or the adopted memory
    std::unique_ptr<char[]> own;
  };
  std::size_t key_len_, entry_len_, cap_, fill_;
  std::size_t size_ = 0;
  std::uint64_t version_ = 0;
  RecordBuffer adopted_mem_;  // what adopt() took; blocks without `own` lie in it
  std::vector<Block> blocks_;
  std::vector<char> fences_;
  std::vector<char> scratch_;

  Block new_block() const;
  // Moves the entries around slot s of an adopted block into a block of
  // its own, with room to grow.
  void carve(std::size_t bi, std::size_t s);
  // Moves every entry still in adopted memory into blocks of their own.
  void own_all();
  const char* fence(std::size_t b) const { return fences_.data() + b * entry_len_; }
  void set_fence(std::size_t b);
  void make_entry(const char* key, std::uint32_t recno, char* out) const;
  // The block that holds (or would hold) a complete entry.
  std::size_t block_for(const char* entry) const;
  std::uint32_t slot_in(const Block& b, const char* bytes, std::size_t len) const;
};

}  // namespace veldora::table
