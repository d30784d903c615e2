#include "table/file_replacement.h"

#include <cstring>

#include "table/notice.h"


namespace veldora::table {

namespace {
constexpr std::size_t kBuffer = 1 << 20;

}  // namespace

int FileReplacement::failed(int err, std::string step) {
  if (err) step_ = std::move(step);
  return err;
}

std::string replacement_path(const std::string& path) { return path + ".new"; }

void remove_leftover(FileSystem& fs, const std::string& path) {
  const std::string temp = fs.resolve(replacement_path(path));
  if (fs.exists(temp)) fs.remove(temp);
}

FileReplacement::FileReplacement(FileSystem& fs, std::string path, bool durable)
    : fs_(fs), path_(std::move(path)), temp_(replacement_path(path_)), durable_(durable) {}

FileReplacement::~FileReplacement() {
  if (!committed_ && file_) {
    file_.reset();
    fs_.remove(temp_);  // a leftover temporary file is harmless; nothing to report
  }
}

int FileReplacement::open() {
  int err = 0;
  file_ = fs_.create(temp_, err);
  return failed(err, "creating " + whole_path(temp_));
}

int FileReplacement::flush() {
  if (buffer_.empty()) return 0;
  int err = file_->write_at(written_, buffer_.data(), buffer_.size());
  if (err) return failed(err, "writing " + whole_path(temp_));
  written_ += buffer_.size();
  buffer_.clear();
  return 0;
}

int FileReplacement::write(const char* data, std::size_t n) {
  if (buffer_.size() + n > kBuffer) {
    if (int err = flush()) return err;
    if (n > kBuffer) {
      int err = file_->write_at(written_, data, n);
      if (!err) written_ += n;
      return failed(err, "writing " + whole_path(temp_));
    }
  }
  buffer_.append(data, n);
  return 0;
}

int FileReplacement::commit() {
  if (int err = flush()) return err;
  if (durable_)
    if (int err = file_->sync()) return failed(err, "flushing " + whole_path(temp_));
  if (int err = fs_.copy_mode(path_, temp_)) return failed(err, "keeping the permissions of " + whole_path(path_));
  if (int err = fs_.rename(temp_, path_)) return failed(err, "renaming " + whole_path(temp_) + " to " + whole_path(path_));
  committed_ = true;
  // The new file is in place and every reader sees it: a failed flush of
  // the directory only leaves a crash of the machine able to bring back
  // the old one. That is told, but it is no failure of the replacement,
  // which could not be taken back anyway.
  if (durable_)
    if (int err = fs_.sync_dir(dir_of(path_)))
      notice(whole_path(path_) + " was replaced, but flushing the directory " + whole_path(dir_of(path_)) +
             " failed: " + std::strerror(err));
  return 0;
}

std::unique_ptr<File> FileReplacement::release() { return std::move(file_); }

int replace_whole_file(FileSystem& fs, const std::string& path, std::string_view bytes, std::string* failed_step) {
  FileReplacement file(fs, path);
  int err = file.open();
  if (!err) err = file.write(bytes.data(), bytes.size());
  if (!err) err = file.commit();
  if (err && failed_step) *failed_step = file.failed_step();
  return err;
}

}  // namespace veldora::table
