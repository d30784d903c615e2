// The demonstration data: a made-up station, DL0VDA in JN58TD, that has
// worked VHF DX from 1985 to 1995.
//
// make_demo writes, from a seed alone, a log of `size` calls (CALLS.DAT
// with its five indexes) and size * 3 / 2 further QSOs (CALLS.QSO), in the
// order of their dates; a callbook (CALLBOOK.DAT at rest, with CALL.VHF
// and LOC.VHF) of size * 10 calls, at most demo_max_callbook, that holds
// most of the log's calls; a
// friends' list USERS.DAT (USERS.IDX) of three friends with their square
// files; and the own square file DL0VDA.SQR (DL0VDA.IDX) holding every
// square of the log. Every call, name and locator is generated: the
// stations are invented, only their countries are real.
//
// The log reads like one worked from southern Germany: most stations lie
// within 2,500 km of JN58 and none farther than 3,000 km, the propagation
// fits the distance and the season (sporadic E in summer, meteor scatter
// in the showers), some locators are bare squares or blank, and the calls
// carry the prefixes of their time and the WAE codes the prefix table
// gives them. Everything is generated in memory first and the files are
// written only when none of them exists yet (the log, the QSOs and the
// callbook side by side); tables carry the date 31.12.95, so the same seed
// and size give the same bytes.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace veldora::app {

inline constexpr const char* demo_call = "DL0VDA";
inline constexpr const char* demo_locator = "JN58TD";
inline constexpr int demo_default_size = 2000;
inline constexpr int demo_max_size = 1000000;
// The callbook stops growing at a million entries, the size of the largest
// callbooks in use; from 100,000 calls on it is no longer ten times the log.
inline constexpr int demo_max_callbook = 1000000;
inline constexpr std::uint64_t demo_default_seed = 1985;

struct DemoResult {
  std::string existing;  // a file that is already there: then nothing was written
  int calls = 0, qsos = 0, callbook = 0;
  std::vector<std::string> friends;  // their calls, as in USERS.DAT
  int own_squares = 0;
};

// Writes the demonstration data into the existing directory dir ("" is the
// current one), when none of its files is in target (dir by default) yet.
// Failures to write are Errors.
DemoResult make_demo(const std::string& dir, int size, std::uint64_t seed,
                     const std::optional<std::string>& target = std::nullopt);

// The demonstration station of `veldora demo DIR`, with a line on out for
// each file. Makes DIR and holds its lock; builds the data and the prefix
// table in the folder "DIR.new" beside it and only then moves the finished
// station into DIR, the log CALLS.DAT last. A failed run removes that
// folder; one that was killed leaves it, and the next run removes it, or
// finishes the move when the station in it was complete. A refusal or a
// failure to write is a CommandFailure, a failure of a table an Error.
void make_demo_station(const std::string& dir, int size, std::uint64_t seed, std::ostream& out);

}  // namespace veldora::app
