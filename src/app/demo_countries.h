// The made-up radio amateurs of the demonstration data: where they live,
// what their calls look like, and a random source that gives the same
// stations for the same seed on every machine.
//
// Each country has a centre and a spread for the stations' positions, a
// weight (how often a station in the middle of Germany works it), the WAE
// code the prefix table gives its calls, and call patterns: prefix, the
// digits that may follow it, the length of the suffix and the first year
// the prefix was issued (the new states of the early 1990s). Positions are
// plain degrees; locators are made from them, never the other way round.
//
// The callbook's calls are held as CallKeys: their letters and digits
// packed into one number that orders as the text does, so that a million
// of them are sorted without a string each.
#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace veldora::app::demo {

// mt19937_64 is the same everywhere; the standard distributions are not,
// so the numbers are drawn from it by hand.
// Weights summed up front: entry i holds the sum of weights 0..i.
// The last sum of every block of kBlock entries is kept apart as well, so
// that a draw among a million entries searches a small array and then one
// block, not the whole of them.
class Weights {
 public:
  static constexpr std::size_t kBlock = 8;
  explicit Weights(const std::vector<double>& weights);
  const std::vector<double>& sums() const { return sums_; }
  const std::vector<double>& block_ends() const { return block_ends_; }

 private:
  std::vector<double> sums_;
  std::vector<double> block_ends_;
};

class Rng {
 public:
  explicit Rng(std::uint64_t seed) : g_(seed) {}
  double uniform() { return static_cast<double>(g_() >> 11) * 0x1.0p-53; }  // [0, 1)
  int below(int n) { return static_cast<int>(uniform() * n); }
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }  // inclusive
  bool chance(double p) { return uniform() < p; }
  double normal();  // mean 0, deviation 1, cut at 3
  // An index drawn with the given weights (not all 0).
  std::size_t weighted(std::span<const double> weights);
  // The same over weights summed once (Weights below): a binary search per
  // draw, for choices among many.
  std::size_t weighted(const class Weights& weights);

 private:
  std::mt19937_64 g_;
};

struct CallPattern {
  const char* prefix;
  const char* digits;  // one of them follows the prefix; "" for none
  int min_suffix, max_suffix;
  int from_year;
};

struct Country {
  const char* code;  // WAE code as the prefix table gives it
  double lat, lon, sd_lat, sd_lon;
  double weight;
  int names;  // which list of first names
  std::vector<CallPattern> patterns;
};

const std::vector<Country>& countries();

struct Position {
  double lat = 0, lon = 0;
};

// The station of the demo call and the centre of its square JN58.
inline constexpr Position home{48.5, 11.0};

double distance_km(Position a, Position b);
// The 6-character Maidenhead locator of a position, in capitals.
std::string maidenhead(Position p);
// The older 5-character locator of the callbook (two letters, two digits,
// a small letter); blank outside the area it covers (40 to 66 degrees north).
std::string qra_locator(Position p);

// A position of the country, drawn around its centre.
Position place_in(const Country& c, Rng& rng);
// A call of up to 12 letters and digits as a number in base 37, the first
// character the most significant, 0 after the last one: keys order as the
// calls' texts do, and no call has the key 0.
using CallKey = std::uint64_t;
inline constexpr std::size_t max_call_key_length = 12;
// Throws std::invalid_argument for a call that does not fit.
CallKey call_key(std::string_view call);
std::string call_text(CallKey key);

// A call of the country that may be issued in `year`: prefix, digit, suffix.
std::string make_call(const Country& c, int year, Rng& rng);
// The first year in which one of the country's prefixes was issued.
int first_year(const Country& c);
const char* first_name(const Country& c, Rng& rng);

}  // namespace veldora::app::demo
