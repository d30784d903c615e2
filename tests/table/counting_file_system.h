// A file system that counts the bytes read from and written to each file,
// over another one.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "forwarding_file_system.h"

namespace veldora::table::testing {

class CountingFileSystem : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;

  struct Counts {
    std::uint64_t read = 0, written = 0;
  };
  std::map<std::string, Counts> counts;  // by path as opened
  // Starts counting anew; open files keep counting into their entries.
  void reset() {
    for (auto& [p, c] : counts) c = Counts{};
  }
  std::uint64_t read_total() const {
    std::uint64_t n = 0;
    for (const auto& [p, c] : counts) n += c.read;
    return n;
  }

 private:
  class CountingFile : public ForwardingFile {
   public:
    CountingFile(Counts& c, std::unique_ptr<File> f) : ForwardingFile(std::move(f)), c_(c) {}
    int read_at(std::uint64_t o, char* b, std::size_t n, std::size_t& got) override {
      const int err = f_->read_at(o, b, n, got);
      c_.read += got;
      return err;
    }
    int write_at(std::uint64_t o, const char* d, std::size_t n) override {
      c_.written += n;
      return f_->write_at(o, d, n);
    }

   private:
    Counts& c_;
  };
  std::unique_ptr<File> wrap(const std::string& path, std::unique_ptr<File> f) override {
    return std::make_unique<CountingFile>(counts[path], std::move(f));
  }
};

}  // namespace veldora::table::testing
