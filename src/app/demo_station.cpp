#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <sstream>

#include "app/demo_data.h"
#include "app/first_run.h"
#include "base/command_failure.h"
#include "base/error.h"
#include "schema/data_dir.h"
#include "schema/tables.h"
#include "table/file_system.h"

namespace veldora::app {
namespace {

namespace fs = std::filesystem;

// Put into the building folder once the station in it is whole.
constexpr const char* kComplete = ".complete";

// The folder beside dir, on the same file system, in which the station is
// built: "DIR.new".
std::string building_folder(const std::string& dir) {
  fs::path p = fs::absolute(dir.empty() ? "." : dir).lexically_normal();
  if (!p.has_filename()) p = p.parent_path();
  return p.string() + ".new";
}

// Moves the finished station from folder into dir, the log last, so that a
// directory holding CALLS.DAT holds all of it; then removes the folder.
// "" or the reason it failed.
std::string move_station(const std::string& folder, const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename() != kComplete) names.push_back(e.path().filename().string());
  const std::string& log = schema::kCalls.file;
  std::stable_partition(names.begin(), names.end(), [&](const std::string& n) { return n != log; });
  for (const std::string& n : names) {
    std::error_code ec;
    fs::rename(fs::path(folder) / n, fs::path(dir.empty() ? "." : dir) / n, ec);
    if (ec) return "cannot move " + n + " into " + (dir.empty() ? "." : dir) + ": " + ec.message();
  }
  if (int e = table::posix_file_system().sync_dir(dir.empty() ? "." : dir))
    return "cannot write " + (dir.empty() ? "." : dir) + ": " + std::strerror(e);
  std::error_code ec;
  fs::remove_all(folder, ec);
  return {};
}

}  // namespace

void make_demo_station(const std::string& dir, int size, std::uint64_t seed, std::ostream& out) {
  if (std::string problem = make_data_dir(dir); !problem.empty()) throw CommandFailure{problem};
  table::DirLock lock;
  if (std::string problem = schema::lock_data_dir(lock, dir); !problem.empty()) throw CommandFailure{problem};
  const std::string folder = building_folder(dir);
  std::error_code ec;
  if (fs::exists(fs::path(folder) / kComplete, ec)) {
    // A run killed while it moved a finished station: finish the move.
    if (std::string problem = move_station(folder, dir); !problem.empty()) throw CommandFailure{problem};
    out << "finished moving the demonstration data that an interrupted run left in " << folder << "\n";
    return;
  }
  fs::remove_all(folder, ec);  // what a run killed while building left
  for (const std::string& f : {schema::kPrefix.file, schema::kPrefixIndex.file})
    if (file_exists(in_dir(dir, f)))
      throw CommandFailure{in_dir(dir, f) + " is already there; the demonstration data go into a directory of their own"};
  if (!fs::create_directory(folder, ec) || ec)
    throw CommandFailure{"cannot create " + folder + " beside " + dir + ": " + ec.message()};
  struct Cleanup {
    std::string folder;
    bool keep = false;
    ~Cleanup() {
      std::error_code e;
      if (!keep) fs::remove_all(folder, e);
    }
  } cleanup{folder};

  const DemoResult r = make_demo(folder, size, seed, dir);
  if (!r.existing.empty())
    throw CommandFailure{in_dir(dir, r.existing) + " is already there; the demonstration data go into a directory of their own"};
  std::ostringstream prefix_lines;
  install_prefix_table(folder, shipped_table_places(), prefix_lines);
  std::ofstream(fs::path(folder) / kComplete).put('\n');
  if (int e = table::posix_file_system().sync_dir(folder))
    throw CommandFailure{"cannot write " + folder + ": " + std::strerror(e)};
  cleanup.keep = true;
  if (std::string problem = move_station(folder, dir); !problem.empty())
    throw CommandFailure{problem + "; run the same command again to finish"};

  auto line = [&](const std::string& name, const std::string& what) {
    tell(out, "created", in_dir(dir, name), "(" + what + ")");
  };
  line(schema::kCalls.file, std::to_string(r.calls) + " calls, 1985-1995, with CALL, WAE, DATUM, LOC and DOK.IDX");
  line(schema::kQso.file, std::to_string(r.qsos) + " further QSOs");
  line(schema::kCallbook.file, std::to_string(r.callbook) + " calls, with CALL.VHF and LOC.VHF");
  std::string friends;
  for (const auto& f : r.friends) friends += " " + f;
  line(schema::kUsers.file, std::to_string(r.friends.size()) + " friends with their square files:" + friends);
  line(std::string(demo_call) + ".SQR", std::to_string(r.own_squares) + " squares worked by " + demo_call);
  // The prefix table's lines name the folder it was made in.
  std::string moved = prefix_lines.str();
  const std::string shown = in_dir(dir, "");
  for (std::size_t at = 0; (at = moved.find(folder + "/", at)) != std::string::npos; at += shown.size())
    moved.replace(at, folder.size() + 1, shown);
  out << moved;
  out << "start it with: veldora --dir " << dir << " --call " << demo_call << " --locator " << demo_locator << "\n";
}

}  // namespace veldora::app
