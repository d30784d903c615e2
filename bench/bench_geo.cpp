// Cost of a distance and a bearing per locator pair, with the program's own
// series next to the C library's haversine and atan2 bearing on the same pairs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "geo/locator.h"
#include "geo/qrb.h"

namespace {

using veldora::geo::kRadiansPerDegree;

struct Pair {
  std::string own;
  std::string other;
};

// The fixed seed gives each benchmark here the same 4,096 pairs, drawn once on the first call and
// before the timed loop starts.
const std::vector<Pair>& pairs() {
  static const std::vector<Pair> all = [] {
    std::mt19937 rng(73);
    // Both bounds are inclusive: letters A to R, digits 0 to 9, then letters A to X, which gives
    // six-character locators.
    std::uniform_int_distribution<int> field(0, 17), digit(0, 9), sub(0, 23);
    auto locator = [&] {
      // Braces evaluate their elements from left to right, so the order of the random draws is
      // fixed. Function arguments would not promise that.
      return std::string{char('A' + field(rng)), char('A' + field(rng)), char('0' + digit(rng)),
                         char('0' + digit(rng)), char('A' + sub(rng)), char('A' + sub(rng))};
    };
    std::vector<Pair> v(4096);
    for (auto& p : v) p = {locator(), locator()};
    return v;
  }();
  return all;
}

// Runs f on one pair per iteration, so the reported time is per pair. The index goes from 4095
// back to 0, and its small upkeep is in each result alike.
template <typename F>
void per_pair(benchmark::State& state, F f) {
  const auto& v = pairs();
  std::size_t i = 0;
  for (auto _ : state) {
    const Pair& p = v[i];
    benchmark::DoNotOptimize(f(p));
    i = (i + 1) % v.size();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_QRB(benchmark::State& state) {
  per_pair(state, [](const Pair& p) { return veldora::geo::qrb(p.own, p.other); });
}

void BM_QTF(benchmark::State& state) {
  per_pair(state, [](const Pair& p) { return veldora::geo::qtf(p.own, p.other); });
}

// The sum only joins both results into one value to keep alive; it has no meaning as a quantity.
void BM_QRB_QTF(benchmark::State& state) {
  per_pair(state, [](const Pair& p) {
    return veldora::geo::qrb(p.own, p.other) + veldora::geo::qtf(p.own, p.other);
  });
}

// The same conversion, then distance and bearing from <cmath>.
void BM_Libm_Haversine_Bearing(benchmark::State& state) {
  per_pair(state, [](const Pair& p) {
    const auto a = veldora::geo::locator_coordinates(p.own);
    const auto b = veldora::geo::locator_coordinates(p.other);
    // Only the longitudes are converted here. The latitudes go into sin and cos as they come, so
    // this code relies on locator_coordinates giving latitude in radians and longitude in degrees.
    const double dlon = (b.longitude - a.longitude) * kRadiansPerDegree;
    const double s1 = std::sin((b.latitude - a.latitude) / 2);
    const double s2 = std::sin(dlon / 2);
    const double h = s1 * s1 + std::cos(a.latitude) * std::cos(b.latitude) * s2 * s2;
    // Rounding can lift h slightly above 1 for nearly opposite points, where asin would return
    // NaN; fmin caps it. 6371 is the mean Earth radius in km.
    const double km = 2 * 6371 * std::asin(std::sqrt(std::fmin(1.0, h)));
    const double deg = std::atan2(std::sin(dlon) * std::cos(b.latitude),
                                  std::cos(a.latitude) * std::sin(b.latitude) -
                                      std::sin(a.latitude) * std::cos(b.latitude) * std::cos(dlon)) /
                       kRadiansPerDegree;
    return static_cast<int>(km + 0.5) + static_cast<int>(deg + 0.5);
  });
}

}  // namespace

BENCHMARK(BM_QRB);
BENCHMARK(BM_QTF);
BENCHMARK(BM_QRB_QTF);
BENCHMARK(BM_Libm_Haversine_Bearing);
BENCHMARK_MAIN();
