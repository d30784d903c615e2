#include "table/table_pair.h"

#include <memory>

#include "table/file_replacement.h"

namespace veldora::table {
namespace {

// Takes the temporary files away again unless the new pair was installed.
class Temporaries {
 public:
  Temporaries(FileSystem& fs, std::vector<std::string> paths) : fs_(fs), paths_(std::move(paths)) {}
  ~Temporaries() {
    // A leftover that cannot be removed is only clutter; the failure that
    // got us here is the one to report.
    for (const std::string& p : paths_)
      if (fs_.exists(p)) fs_.remove(p);
  }
  void release() { paths_.clear(); }

 private:
  FileSystem& fs_;
  std::vector<std::string> paths_;
};

void install(FileSystem& fs, const std::string& from, const std::string& to, const Site& site) {
  const std::string target = fs.resolve(to);
  if (int err = fs.copy_mode(target, from))
    raise_write_error(site, to, target, err, "keeping the permissions of " + whole_path(target));
  if (int err = fs.rename(from, target))
    raise_write_error(site, to, target, err, "renaming " + whole_path(from) + " to " + whole_path(target));
}

}  // namespace

void replace_table_pair(FileSystem& fs, const std::string& dat, const std::string& idx,
                        const std::vector<FieldDef>& fields, std::string_view key,
                        const std::function<void(Table&)>& fill, const Site& site) {
  const std::string new_dat = replacement_path(dat), new_idx = replacement_path(idx);
  Temporaries temporaries(fs, {new_dat, new_idx});
  {
    std::unique_ptr<Table> t = Table::create(fs, new_dat, fields, site);
    fill(*t);
    t->build_index(key, new_idx);
    t->close();
  }
  install(fs, new_dat, dat, site);
  install(fs, new_idx, idx, site);
  temporaries.release();
  const std::string dir = dir_of(dat);
  if (int err = fs.sync_dir(dir)) raise_write_error(site, dir, dir, err, "syncing " + whole_path(dir));
}

}  // namespace veldora::table
