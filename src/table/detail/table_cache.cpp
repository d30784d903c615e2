/*
 * Holds closed tables in order of closing, at most one for a path. keep takes ownership and drops
 * from the front, take gives ownership back, and find only lends a pointer, which lasts until that
 * table is taken, forgotten or dropped.
 */
#include "table/detail/table_cache.h"

#include "table/field.h"

namespace veldora::table::detail {

std::size_t TableCache::index_of(const std::string& path) const {
  for (std::size_t i = 0; i < kept_.size(); ++i)
    if (same_name(kept_[i]->path(), path)) return i;
  return kept_.size();
}

void TableCache::keep(std::unique_ptr<TableState> state) {
  forget(state->path());
  kept_.push_back(std::move(state));
  std::size_t bytes = 0;
  for (const auto& s : kept_) bytes += s->memory();
  // The newest table stays even when it alone exceeds kBytes, because the loop stops at one.
  while (kept_.size() > 1 && (kept_.size() > kTables || bytes > kBytes)) {
    bytes -= kept_.front()->memory();
    kept_.erase(kept_.begin());
  }
}

std::unique_ptr<TableState> TableCache::take(const std::string& path) {
  const std::size_t i = index_of(path);
  if (i == kept_.size()) return nullptr;
  std::unique_ptr<TableState> s = std::move(kept_[i]);
  kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(i));
  return s;
}

TableState* TableCache::find(const std::string& path) {
  const std::size_t i = index_of(path);
  return i == kept_.size() ? nullptr : kept_[i].get();
}

void TableCache::forget(const std::string& path) {
  const std::size_t i = index_of(path);
  if (i < kept_.size()) kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(i));
}

}  // namespace veldora::table::detail
