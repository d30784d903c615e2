#include "table/index.h"

#include <algorithm>
#include <cstring>

namespace veldora::table {

Index::Index(std::size_t key_len)
    : key_len_(key_len),
      entry_len_(key_len + 4),
      // About 4 KiB per block: one block is a few cache lines of binary search.
      cap_(std::clamp<std::size_t>(4096 / (key_len + 4), 16, 512)),
      fill_(cap_ * 3 / 4),
      scratch_(key_len + 4) {}

void Index::clear() {
  adopted_mem_.release();
  blocks_.clear();
  fences_.clear();
  size_ = 0;
  ++version_;
}

Index::Block Index::new_block() const {
  Block b;
  b.own = std::make_unique_for_overwrite<char[]>(cap_ * entry_len_);
  b.data = b.own.get();
  return b;
}

void Index::set_fence(std::size_t b) { std::memcpy(fences_.data() + b * entry_len_, blocks_[b].data, entry_len_); }

void Index::make_entry(const char* key, std::uint32_t recno, char* out) const {
  std::memcpy(out, key, key_len_);
  put_recno(out + key_len_, recno);
}

std::uint32_t Index::recno(Pos p) const { return get_recno(entry(p) + key_len_); }

void Index::adopt(RecordBuffer entries, std::size_t n) {
  clear();
  if (n == 0) return;
  adopted_mem_ = std::move(entries);
  Block b;
  b.n = static_cast<std::uint32_t>(n);
  b.data = adopted_mem_.data();
  blocks_.push_back(std::move(b));
  fences_.resize(entry_len_);
  set_fence(0);
  size_ = n;
}

void Index::carve(std::size_t bi, std::size_t s) {
  // An adopted block holds exactly its entries and has no room to grow: the
  // entries around slot s move to a block of their own, the ones before
  // and after stay where they are. s then lies inside the new block (or at
  // its end when nothing follows), so the insert lands there.
  const Block whole = {blocks_[bi].n, blocks_[bi].data, nullptr};
  const std::size_t half = fill_ / 2;
  const std::size_t from = s > half ? s - half : 0;
  const std::size_t to = std::min<std::size_t>(whole.n, from + fill_);
  std::vector<Block> parts;
  if (from > 0) parts.push_back({static_cast<std::uint32_t>(from), whole.data, nullptr});
  Block mid = new_block();
  mid.n = static_cast<std::uint32_t>(to - from);
  std::memcpy(mid.data, whole.data + from * entry_len_, (to - from) * entry_len_);
  parts.push_back(std::move(mid));
  if (to < whole.n) parts.push_back({static_cast<std::uint32_t>(whole.n - to), whole.data + to * entry_len_, nullptr});
  blocks_[bi] = std::move(parts[0]);
  blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(bi + 1), std::make_move_iterator(parts.begin() + 1),
                 std::make_move_iterator(parts.end()));
  fences_.insert(fences_.begin() + static_cast<std::ptrdiff_t>((bi + 1) * entry_len_), (parts.size() - 1) * entry_len_,
                 '\0');
  for (std::size_t i = 0; i < parts.size(); ++i) set_fence(bi + i);
}

void Index::own_all() {
  std::vector<Block> all;
  all.reserve(size_ / fill_ + blocks_.size() + 1);
  for (Block& b : blocks_) {
    if (b.own) {
      all.push_back(std::move(b));
      continue;
    }
    for (std::size_t at = 0; at < b.n; at += fill_) {
      Block o = new_block();
      o.n = static_cast<std::uint32_t>(std::min<std::size_t>(fill_, b.n - at));
      std::memcpy(o.data, b.data + at * entry_len_, std::size_t{o.n} * entry_len_);
      all.push_back(std::move(o));
    }
  }
  blocks_ = std::move(all);
  fences_.assign(blocks_.size() * entry_len_, '\0');
  for (std::size_t i = 0; i < blocks_.size(); ++i) set_fence(i);
  adopted_mem_.release();
}

bool Index::append_sorted(const char* key, std::uint32_t recno) {
  make_entry(key, recno, scratch_.data());
  if (size_ > 0 && std::memcmp(entry(last()), scratch_.data(), entry_len_) >= 0) return false;
  if (blocks_.empty() || blocks_.back().n >= fill_ || !blocks_.back().own) {
    blocks_.push_back(new_block());
    fences_.resize(fences_.size() + entry_len_);
  }
  Block& b = blocks_.back();
  std::memcpy(b.data + b.n * entry_len_, scratch_.data(), entry_len_);
  if (b.n++ == 0) set_fence(blocks_.size() - 1);
  ++size_;
  ++version_;
  return true;
}

std::size_t Index::block_for(const char* e) const {
  // The last block whose fence is not above the entry.
  std::size_t lo = 0, hi = blocks_.size();
  while (lo < hi) {
    std::size_t mid = (lo + hi) / 2;
    if (std::memcmp(fence(mid), e, entry_len_) <= 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo == 0 ? 0 : lo - 1;
}

std::uint32_t Index::slot_in(const Block& b, const char* bytes, std::size_t len) const {
  std::uint32_t lo = 0, hi = b.n;
  while (lo < hi) {
    std::uint32_t mid = (lo + hi) / 2;
    if (std::memcmp(b.data + mid * entry_len_, bytes, len) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

void Index::insert(const char* key, std::uint32_t recno) {
  make_entry(key, recno, scratch_.data());
  const char* e = scratch_.data();
  ++version_;
  ++size_;
  if (blocks_.empty()) {
    blocks_.push_back(new_block());
    fences_.resize(entry_len_);
    std::memcpy(blocks_[0].data, e, entry_len_);
    blocks_[0].n = 1;
    set_fence(0);
    return;
  }
  std::size_t bi = block_for(e);
  if (!blocks_[bi].own) {
    // A few inserts after opening carve small pieces; many would make the
    // block list long, so then every entry moves into blocks of its own.
    if (blocks_.size() < kMostPieces)
      carve(bi, slot_in(blocks_[bi], e, entry_len_));
    else
      own_all();
    bi = block_for(e);
  }
  if (blocks_[bi].n == cap_) {
    // Split in halves; the fences of the two halves follow.
    Block upper = new_block();
    std::uint32_t half = static_cast<std::uint32_t>(cap_ / 2);
    upper.n = static_cast<std::uint32_t>(cap_) - half;
    std::memcpy(upper.data, blocks_[bi].data + half * entry_len_, upper.n * entry_len_);
    blocks_[bi].n = half;
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(bi + 1), std::move(upper));
    fences_.insert(fences_.begin() + static_cast<std::ptrdiff_t>((bi + 1) * entry_len_), entry_len_, '\0');
    set_fence(bi + 1);
    if (std::memcmp(fence(bi + 1), e, entry_len_) <= 0) ++bi;
  }
  Block& b = blocks_[bi];
  std::uint32_t s = slot_in(b, e, entry_len_);
  char* at = b.data + s * entry_len_;
  std::memmove(at + entry_len_, at, (b.n - s) * entry_len_);
  std::memcpy(at, e, entry_len_);
  ++b.n;
  if (s == 0) set_fence(bi);
}

bool Index::erase(const char* key, std::uint32_t recno) {
  Pos p = find(key, recno);
  if (p == end()) return false;
  if (!blocks_[p.block].own) {
    // As for an insert: the entries around it move to a block of their
    // own, so that no more than those move.
    if (blocks_.size() < kMostPieces)
      carve(p.block, p.slot);
    else
      own_all();
    // Entries out of order (a damaged file) may hide it once moved: then
    // it is not there, and the file is rebuilt.
    p = find(key, recno);
    if (p == end()) return false;
  }
  ++version_;
  --size_;
  Block& b = blocks_[p.block];
  char* at = b.data + p.slot * entry_len_;
  std::memmove(at, at + entry_len_, (b.n - p.slot - 1) * entry_len_);
  --b.n;
  if (b.n == 0) {
    blocks_.erase(blocks_.begin() + p.block);
    auto f = fences_.begin() + static_cast<std::ptrdiff_t>(p.block * entry_len_);
    fences_.erase(f, f + static_cast<std::ptrdiff_t>(entry_len_));
  } else if (p.slot == 0) {
    set_fence(p.block);
  }
  return true;
}

bool Index::pack_out(const char* key, std::uint32_t recno) {
  if (!erase(key, recno)) return false;
  // Equal keys keep their order: a number above recno stays above every
  // number below it once it is one less.
  for (std::size_t b = 0; b < blocks_.size(); ++b) {
    char* e = blocks_[b].data + key_len_;
    for (std::uint32_t i = 0; i < blocks_[b].n; ++i, e += entry_len_) {
      const std::uint32_t r = get_recno(e);
      if (r > recno) put_recno(e, r - 1);
    }
    set_fence(b);
  }
  return true;
}

Index::Pos Index::last() const {
  if (blocks_.empty()) return end();
  return {static_cast<std::uint32_t>(blocks_.size() - 1), blocks_.back().n - 1};
}

Index::Pos Index::next(Pos p) const {
  if (p.block >= blocks_.size()) return end();
  if (p.slot + 1 < blocks_[p.block].n) return {p.block, p.slot + 1};
  return {p.block + 1, 0};
}

Index::Pos Index::prev(Pos p) const {
  if (p.block >= blocks_.size()) return last();
  if (p.slot > 0) return {p.block, p.slot - 1};
  if (p.block == 0) return end();
  return {p.block - 1, blocks_[p.block - 1].n - 1};
}

Index::Pos Index::lower_bound(const char* prefix, std::size_t len) const {
  if (blocks_.empty()) return end();
  len = std::min(len, key_len_);
  // The first block whose fence is not below the prefix; the answer lies at
  // the end of the block before it or at its start.
  std::size_t lo = 0, hi = blocks_.size();
  while (lo < hi) {
    std::size_t mid = (lo + hi) / 2;
    if (std::memcmp(fence(mid), prefix, len) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo == 0) return begin();
  std::size_t bi = lo - 1;
  std::uint32_t s = slot_in(blocks_[bi], prefix, len);
  if (s < blocks_[bi].n) return {static_cast<std::uint32_t>(bi), s};
  return {static_cast<std::uint32_t>(lo), 0};
}

Index::Pos Index::find(const char* key, std::uint32_t recno) const {
  if (blocks_.empty()) return end();
  char e[512];
  std::vector<char> big;
  char* buf = e;
  if (entry_len_ > sizeof e) {
    big.resize(entry_len_);
    buf = big.data();
  }
  make_entry(key, recno, buf);
  std::size_t bi = block_for(buf);
  std::uint32_t s = slot_in(blocks_[bi], buf, entry_len_);
  if (s < blocks_[bi].n && std::memcmp(blocks_[bi].data + s * entry_len_, buf, entry_len_) == 0)
    return {static_cast<std::uint32_t>(bi), s};
  return end();
}

}  // namespace veldora::table
