// The files of one data directory, wherever the program runs.
//
// Names without a directory, and relative paths, lie in the data
// directory: resolve() gives their whole path there, so that what the
// tables report (and every path a step derives from a resolved one) names
// the file where it is. Absolute paths are taken as they are. Every call
// goes on to the file system underneath.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "table/file_system.h"

namespace veldora::schema {

class DataDirFileSystem : public table::FileSystem {
 public:
  // `dir` must be a whole path (see whole_data_dir).
  DataDirFileSystem(table::FileSystem& inner, std::string dir) : inner_(inner), dir_(std::move(dir)) {}

  const std::string& dir() const { return dir_; }
  // A path as this file system finds it: relative ones in the data directory.
  std::string in_data_dir(const std::string& path) const;

  std::unique_ptr<table::File> open(const std::string& path, int& err) override {
    return inner_.open(in_data_dir(path), err);
  }
  std::unique_ptr<table::File> create(const std::string& path, int& err) override {
    return inner_.create(in_data_dir(path), err);
  }
  std::unique_ptr<table::File> open_or_create(const std::string& path, int& err) override {
    return inner_.open_or_create(in_data_dir(path), err);
  }
  int rename(const std::string& from, const std::string& to) override {
    return inner_.rename(in_data_dir(from), in_data_dir(to));
  }
  int remove(const std::string& path) override { return inner_.remove(in_data_dir(path)); }
  bool exists(const std::string& path) override { return inner_.exists(in_data_dir(path)); }
  int list(const std::string& dir, std::vector<std::string>& names) override {
    return inner_.list(in_data_dir(dir), names);
  }
  int sync_dir(const std::string& dir) override { return inner_.sync_dir(in_data_dir(dir)); }
  bool concurrent() const override { return inner_.concurrent(); }
  int copy_mode(const std::string& from, const std::string& to) override {
    return inner_.copy_mode(in_data_dir(from), in_data_dir(to));
  }
  std::string resolve(const std::string& name) override;

 private:
  table::FileSystem& inner_;
  std::string dir_;
};

// The whole path of a data directory as the operator named it, with
// symbolic links followed; 0, or the errno that makes it unusable as one
// (ENOENT, ENOTDIR, EACCES without search permission).
int whole_data_dir(const std::string& given, std::string& whole);

}  // namespace veldora::schema
