/*
 * Turns random draws into made-up stations. A Country from the fixed table supplies the centre,
 * spread, call patterns and name list that place_in, make_call and first_name draw from, while the
 * distance and both locators are computed from a position alone. call_key and call_text convert
 * calls to sortable numbers and back. The state that changes is the generator inside Rng, which
 * callers pass along: the same seed gives the same data only while the draws happen in the same
 * order and number, so one added draw shifts all that follow.
 */
#include "app/demo_countries.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace veldora::app::demo {
namespace {

constexpr const char* kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr double kPi = 3.14159265358979323846;

// Country::names is an index into the outer list and is not checked, so a new list belongs at the
// end: one put in the middle would give later countries the wrong names. The highest index in use
// is 13, the last list.
const std::vector<std::vector<const char*>>& name_lists() {
  static const std::vector<std::vector<const char*>> lists = {
      {"HANS", "PETER", "KLAUS", "JUERGEN", "WOLFGANG", "MICHAEL", "THOMAS", "ANDREAS", "GERHARD", "UWE", "FRANK",
       "RALF", "BERND", "DIETER", "HORST", "WERNER", "JOSEF", "MARTIN"},
      {"JOHN", "DAVID", "PETER", "MIKE", "IAN", "STEVE", "ALAN", "BRIAN", "GRAHAM", "KEITH", "COLIN", "SEAN"},
      {"JEAN", "PIERRE", "MICHEL", "ALAIN", "PHILIPPE", "JACQUES", "BERNARD", "DANIEL", "ANDRE", "PATRICK"},
      {"GIUSEPPE", "MARCO", "GIANNI", "FRANCO", "PAOLO", "LUCA", "MARIO", "ROBERTO", "SERGIO", "ANGELO"},
      {"JOSE", "ANTONIO", "MANUEL", "FRANCISCO", "JUAN", "CARLOS", "LUIS", "JOAO", "PEDRO"},
      {"JAN", "PIET", "HENK", "KEES", "WIM", "JOS", "LUC", "DIRK", "GERT", "MARC"},
      {"LARS", "ERIK", "OLE", "NILS", "PER", "SVEN", "BJORN", "KARI", "MATTI", "JUHA", "JENS", "STIG"},
      {"JAN", "PIOTR", "JOZEF", "MIREK", "PAVEL", "JIRI", "KAREL", "TOMASZ", "ANDRZEJ", "MILAN", "LADISLAV"},
      {"MARKO", "ZORAN", "BRANKO", "DRAGAN", "IVAN", "MILAN", "GORAN", "JANEZ", "TOMO"},
      {"IVAN", "SERGEJ", "VLADIMIR", "IGOR", "ANDREJ", "NIKOLAJ", "VIKTOR", "OLEG", "JURIJ"},
      {"LASZLO", "ISTVAN", "JANOS", "ZOLTAN", "GABOR", "SANDOR", "TIBOR"},
      {"ION", "VASILE", "GEORGI", "DIMITAR", "NICOLAE", "PETAR", "MIHAI"},
      {"GIORGOS", "NIKOS", "KOSTAS", "AHMET", "MEHMET", "JOSEPH", "KARIM", "ALI"},
      {"ANDRIS", "JANIS", "TOOMAS", "ALGIS", "JONAS", "PEETER", "VYTAS"},
  };
  return lists;
}

}  // namespace

double Rng::normal() {
  // Irwin-Hall: plain arithmetic, so every machine draws the same.
  double s = 0;
  // Each uniform draw has mean 1/2 and variance 1/12, so twelve of them sum to mean 6 and variance
  // 1; taking off 6 centres the result. Every call uses up twelve draws.
  for (int i = 0; i < 12; ++i) s += uniform();
  return std::clamp(s - 6.0, -3.0, 3.0);
}

// Walks along the weights, taking each off x until x falls inside one. With weights 2, 0, 3 and x
// = 2.5, entry 0 leaves 0.5, entry 1 is passed because 0.5 < 0 is false, and entry 2 is chosen.
std::size_t Rng::weighted(std::span<const double> weights) {
  double total = 0;
  for (double w : weights) total += w;
  double x = uniform() * total;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    if (x < weights[i]) return i;
    x -= weights[i];
  }
  // Rounding can leave x just past the last weight. The last entry with a positive weight then
  // takes it, so that one of weight 0 is not drawn.
  for (std::size_t i = weights.size(); i-- > 0;)
    if (weights[i] > 0) return i;
  return 0;
}

Weights::Weights(const std::vector<double>& weights) {
  double total = 0;
  sums_.reserve(weights.size());
  // Stores the running total after each addition: weights 2, 0, 3 become 2, 2, 5.
  for (double w : weights) sums_.push_back(total += w);
  // Only full blocks get an entry. With 20 weights these are the sums at 7 and 15, and entries 16
  // to 19 form the short block without one.
  for (std::size_t i = kBlock - 1; i < sums_.size(); i += kBlock) block_ends_.push_back(sums_[i]);
}

// Needs at least one weight, since sums.back() is read at once. Takes one draw, like the linear
// version.
std::size_t Rng::weighted(const Weights& weights) {
  const std::vector<double>& sums = weights.sums();
  const double x = uniform() * sums.back();
  // The first entry whose sum lies above x: entries of weight 0 never are.
  // The sums only grow, so it lies in the first block whose last sum does,
  // or in the short block at the end.
  const std::vector<double>& ends = weights.block_ends();
  // The number of block ends not above x is also the index of the block to search. With 20 weights
  // and x at or past both ends it is 2, so the search runs from entry 16 to the end of the sums.
  const auto block = static_cast<std::size_t>(std::upper_bound(ends.begin(), ends.end(), x) - ends.begin());
  const auto from = sums.begin() + static_cast<long>(block * Weights::kBlock);
  const auto to = block < ends.size() ? from + static_cast<long>(Weights::kBlock) : sums.end();
  auto it = std::upper_bound(from, to, x);
  // A full block chosen above ends in a sum greater than x, so the search can come up empty only
  // in the tail.
  if (it != sums.end()) return static_cast<std::size_t>(it - sums.begin());
  // x rounded up to the total: the last entry with a weight.
  std::size_t i = sums.size() - 1;
  while (i > 0 && sums[i] == sums[i - 1]) --i;
  return i;
}

const std::vector<Country>& countries() {
  constexpr const char* all = "0123456789";
  static const std::vector<Country> list = {
      {"DL", 48.6, 10.6, 0.7, 1.3, 14, 0,
       {{"DL", all, 2, 3, 0}, {"DK", all, 2, 3, 0}, {"DJ", all, 2, 3, 0}, {"DF", all, 2, 3, 0},
        {"DG", all, 2, 3, 0}, {"DH", all, 2, 3, 0}, {"DB", all, 2, 3, 0}, {"DC", all, 2, 3, 0}, {"DD", all, 2, 3, 0}}},
      {"DL", 51.0, 9.5, 1.4, 2.0, 16, 0,
       {{"DL", all, 2, 3, 0}, {"DK", all, 2, 3, 0}, {"DJ", all, 2, 3, 0}, {"DF", all, 2, 3, 0},
        {"DG", all, 2, 3, 0}, {"DH", all, 2, 3, 0}, {"DB", all, 2, 3, 0}, {"DC", all, 2, 3, 0}}},
      {"OE", 47.5, 14.5, 0.5, 2.0, 6, 0, {{"OE", "123456789", 2, 3, 0}}},
      {"HB", 46.9, 8.0, 0.4, 1.0, 3, 0, {{"HB9", "", 2, 3, 0}}},
      {"HB0", 47.15, 9.55, 0.05, 0.05, 0.15, 0, {{"HB0", "", 2, 2, 0}}},
      {"F", 46.8, 2.5, 1.8, 2.3, 6, 2, {{"F", "123456789", 2, 3, 0}}},
      {"ON", 50.7, 4.5, 0.4, 0.8, 3, 5, {{"ON", "4567", 2, 3, 0}}},
      {"PA", 52.2, 5.5, 0.5, 0.6, 5, 5, {{"PA", "03", 2, 3, 0}, {"PE", "1", 2, 2, 0}, {"PD", "0", 3, 3, 1990}}},
      {"LX", 49.7, 6.1, 0.15, 0.15, 0.4, 5, {{"LX", "12", 2, 2, 0}}},
      {"G", 52.5, -1.5, 1.2, 1.3, 5, 1, {{"G", "01234678", 3, 3, 0}}},
      {"GM", 56.5, -3.8, 0.8, 1.0, 0.8, 1, {{"GM", "034", 3, 3, 0}}},
      {"GW", 52.3, -3.6, 0.5, 0.5, 0.5, 1, {{"GW", "034", 3, 3, 0}}},
      {"GI", 54.6, -6.6, 0.3, 0.5, 0.2, 1, {{"GI", "034", 3, 3, 0}}},
      {"GD", 54.2, -4.5, 0.05, 0.1, 0.1, 1, {{"GD", "034", 3, 3, 0}}},
      {"EI", 53.2, -8.0, 0.7, 1.0, 0.6, 1, {{"EI", "2345678", 2, 3, 0}}},
      {"OZ", 55.8, 10.5, 0.6, 1.2, 4, 6, {{"OZ", "123456789", 2, 3, 0}}},
      {"SM", 59.0, 15.5, 1.8, 2.2, 4, 6, {{"SM", "01234567", 3, 3, 0}}},
      {"LA", 60.5, 9.0, 1.5, 2.0, 2, 6, {{"LA", "123456789", 2, 3, 0}}},
      {"OH", 61.5, 25.0, 1.2, 2.0, 2, 6, {{"OH", "12345678", 2, 3, 0}}},
      {"OH0", 60.2, 20.0, 0.1, 0.3, 0.1, 6, {{"OH0", "", 2, 3, 0}}},
      {"OY", 62.0, -6.9, 0.05, 0.1, 0.1, 6, {{"OY", "139", 2, 2, 0}}},
      {"ES", 58.7, 25.5, 0.5, 1.2, 0.6, 13, {{"ES", "12345678", 2, 3, 1991}}},
      {"YL", 56.9, 24.5, 0.4, 1.5, 0.6, 13, {{"YL", "23", 2, 3, 1991}}},
      {"LY", 55.3, 23.9, 0.5, 1.2, 0.8, 13, {{"LY", "123", 2, 3, 1991}}},
      {"SP", 52.0, 19.5, 1.3, 2.0, 6, 7, {{"SP", "123456789", 2, 3, 0}, {"SQ", "123456789", 3, 3, 1993}}},
      {"OK", 49.8, 15.3, 0.6, 1.8, 8, 7, {{"OK", "12", 3, 3, 0}}},
      {"OM", 48.7, 19.5, 0.4, 1.5, 2, 7, {{"OM", "12345678", 3, 3, 1993}}},
      {"HA", 47.2, 19.4, 0.6, 1.6, 4, 10, {{"HA", "12345678", 2, 3, 0}, {"HG", "12345678", 2, 3, 0}}},
      {"YO", 45.8, 24.8, 1.0, 2.0, 1.5, 11, {{"YO", "23456789", 2, 3, 0}}},
      {"LZ", 42.7, 25.3, 0.5, 1.5, 1.2, 11, {{"LZ", "12", 2, 3, 0}}},
      {"ER", 47.0, 28.8, 0.4, 0.5, 0.2, 11, {{"ER", "135", 2, 3, 1992}}},
      {"YU", 44.0, 20.5, 1.2, 1.8, 2, 8, {{"YU", "1234567", 2, 3, 0}}},
      {"9A", 45.4, 16.0, 0.5, 1.2, 1.5, 8, {{"9A", "12345", 2, 3, 1991}}},
      {"S5", 46.1, 14.8, 0.3, 0.6, 1.5, 8, {{"S5", "12379", 2, 2, 1991}}},
      {"Z3", 41.6, 21.7, 0.2, 0.4, 0.2, 8, {{"Z3", "12", 2, 3, 1993}}},
      {"ZA", 41.2, 19.9, 0.3, 0.2, 0.1, 12, {{"ZA", "1", 2, 3, 1991}}},
      {"SV", 39.5, 22.5, 1.3, 1.2, 1, 12, {{"SV", "1234678", 2, 3, 0}}},
      {"SV9", 35.2, 24.8, 0.1, 0.8, 0.15, 12, {{"SV9", "", 2, 3, 0}}},
      {"I", 45.3, 10.0, 0.6, 1.6, 4, 3,
       {{"I", "012345678", 2, 3, 0}, {"IK", "012345678", 3, 3, 0}, {"IW", "12345678", 3, 3, 1990}}},
      {"I", 41.8, 13.8, 1.0, 1.2, 2, 3, {{"I", "05678", 2, 3, 0}, {"IK", "05678", 3, 3, 0}}},
      {"IS", 40.1, 9.0, 0.5, 0.3, 0.3, 3, {{"IS0", "", 2, 3, 0}}},
      {"IT9", 37.5, 14.2, 0.3, 0.8, 0.5, 3, {{"IT9", "", 3, 3, 0}}},
      {"9H", 35.9, 14.4, 0.03, 0.05, 0.2, 12, {{"9H", "15", 2, 3, 0}}},
      {"T7", 43.94, 12.45, 0.01, 0.01, 0.1, 3, {{"T77", "", 1, 2, 0}}},
      {"3A", 43.73, 7.42, 0.005, 0.01, 0.1, 2, {{"3A2", "", 2, 3, 0}}},
      {"C3", 42.55, 1.55, 0.03, 0.05, 0.1, 4, {{"C31", "", 2, 2, 0}}},
      {"EA", 40.3, -3.7, 1.5, 2.0, 2, 4, {{"EA", "123457", 2, 3, 0}}},
      {"EA6", 39.6, 2.9, 0.15, 0.4, 0.2, 4, {{"EA6", "", 2, 3, 0}}},
      {"CT", 39.6, -8.2, 1.2, 0.4, 0.6, 4, {{"CT", "14", 3, 3, 0}}},
      {"CN", 33.5, -6.5, 0.8, 1.2, 0.1, 12, {{"CN8", "", 2, 2, 0}}},
      {"3V", 36.5, 10.0, 0.3, 0.3, 0.1, 12, {{"3V8", "", 2, 2, 0}}},
      {"TA1", 41.1, 28.5, 0.2, 0.6, 0.2, 12, {{"TA1", "", 2, 3, 0}}},
      {"UA", 55.0, 35.0, 2.5, 5.0, 2.5, 9,
       {{"UA", "13", 3, 3, 0}, {"RA", "13", 3, 3, 1993}, {"RW", "13", 3, 3, 1993}, {"RV", "3", 3, 3, 1993}}},
      {"UA2", 54.7, 20.5, 0.2, 0.5, 0.3, 9, {{"UA2F", "", 2, 2, 0}, {"RA2F", "", 2, 2, 1993}}},
      {"UR", 49.0, 30.0, 1.2, 4.0, 2, 9,
       {{"UR", "45", 3, 3, 1992}, {"UT", all, 3, 3, 1992}, {"UX", all, 3, 3, 1993}, {"US", all, 3, 3, 1994}}},
      {"EU", 53.7, 27.8, 0.8, 2.0, 0.8, 9, {{"EU", "1234678", 2, 3, 1992}, {"EW", "1234678", 2, 3, 1992}}},
  };
  return list;
}

double distance_km(Position a, Position b) {
  const double r = kPi / 180;
  const double dlat = (b.lat - a.lat) * r, dlon = (b.lon - a.lon) * r;
  const double h = std::sin(dlat / 2) * std::sin(dlat / 2) +
                   std::cos(a.lat * r) * std::cos(b.lat * r) * std::sin(dlon / 2) * std::sin(dlon / 2);
  // The haversine formula on a sphere of radius 6371 km, where one degree of latitude is about 111
  // km. Rounding may lift the root just above 1 for opposite points, and asin would then give NaN.
  return 2 * 6371.0 * std::asin(std::min(1.0, std::sqrt(h)));
}

std::string maidenhead(Position p) {
  // Shifted to count from the antimeridian and the south pole, then held below 360 and 180 so that
  // the letter indexes stay in range. For 48.5, 11.0 this gives 191 and 138.5, which become
  // JN58MM.
  const double lon = std::clamp(p.lon + 180, 0.0, 359.999), lat = std::clamp(p.lat + 90, 0.0, 179.999);
  std::string s(6, ' ');
  s[0] = kLetters[static_cast<int>(lon / 20)];
  s[1] = kLetters[static_cast<int>(lat / 10)];
  s[2] = static_cast<char>('0' + static_cast<int>(std::fmod(lon, 20) / 2));
  s[3] = static_cast<char>('0' + static_cast<int>(std::fmod(lat, 10)));
  s[4] = kLetters[static_cast<int>(std::fmod(lon, 2) * 12)];
  s[5] = kLetters[static_cast<int>(std::fmod(lat, 1) * 24)];
  return s;
}

std::string qra_locator(Position p) {
  // The 26 row letters reach from 40 to 66 degrees. Five blanks keep the width of a real locator.
  if (p.lat < 40 || p.lat >= 66) return "     ";
  // Big squares of 2 x 1 degrees lettered eastward from 0 degrees and
  // northward from 40 degrees; the letters repeat every 26 squares.
  const double big_lon = std::floor(p.lon / 2);
  // fmod keeps the sign of its first argument, so 26 is added and the remainder taken again.
  // Longitude -1.5 gives square -1, which becomes 25, the letter Z.
  const int col_letter = static_cast<int>(std::fmod(std::fmod(big_lon, 26) + 26, 26));
  const int row_letter = static_cast<int>(std::floor(p.lat - 40));
  const double x = p.lon - 2 * big_lon, y = p.lat - std::floor(p.lat);  // within the big square
  // Ten columns of 0.2 degrees and eight rows of 0.125 number the small squares 01 to 80; min
  // holds rounding at the edges inside. For 48.55, 11.1 the big square is FI, x = 1.1 and y =
  // 0.55, so col is 5, row is 7 - 4 = 3 and the number is 36.
  const int col = std::min(9, static_cast<int>(x / 0.2));
  const int row = 7 - std::min(7, static_cast<int>(y / 0.125));  // 01-10 is the northern row
  const int number = row * 10 + col + 1;
  const int sx = std::min(2, static_cast<int>(std::fmod(x, 0.2) / 0.2 * 3));
  const int sy = 2 - std::min(2, static_cast<int>(std::fmod(y, 0.125) / 0.125 * 3));
  // The letters run clockwise from a in the north, with j in the middle; sx counts from the west.
  // In the example above sx and sy are both 1, which completes FI36j.
  static const char small[3][4] = {"hab", "gjc", "fed"};  // north row first
  std::string s;
  s += kLetters[col_letter];
  s += kLetters[row_letter];
  s += static_cast<char>('0' + number / 10);
  s += static_cast<char>('0' + number % 10);
  s += small[sy][sx];
  return s;
}

Position place_in(const Country& c, Rng& rng) {
  // A braced list is evaluated from left to right, so latitude is always drawn before longitude.
  // As arguments of an ordinary function call the two draws would have no fixed order, and results
  // could differ between compilers.
  return {c.lat + rng.normal() * c.sd_lat, c.lon + rng.normal() * c.sd_lon};
}

// Gives 0 when a pattern has no starting year, and 9999 if there are no patterns.
int first_year(const Country& c) {
  int y = 9999;
  for (const auto& p : c.patterns) y = std::min(y, p.from_year);
  return y;
}

namespace {

// 0 ends a call; digits sort before letters, as in the text.
int key_digit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0' + 1;
  if (ch >= 'A' && ch <= 'Z') return ch - 'A' + 11;
  // Lower-case letters end up here too, so call_key refuses them.
  return -1;
}

}  // namespace

CallKey call_key(std::string_view call) {
  if (call.empty() || call.size() > max_call_key_length)
    throw std::invalid_argument("a generated call must have 1 to 12 characters: " + std::string(call));
  CallKey k = 0;
  // Always runs over all 12 places, padding with 0, so that a shorter call sorts before a longer
  // one with the same start: DL1A before DL1AB.
  for (std::size_t i = 0; i < max_call_key_length; ++i) {
    const int d = i < call.size() ? key_digit(call[i]) : 0;
    if (d < 0) throw std::invalid_argument("a generated call holds only letters and digits: " + std::string(call));
    // Twelve places in base 37 stay below 6.6e18, which fits 64 bits; a thirteenth would not.
    k = k * 37 + static_cast<CallKey>(d);
  }
  return k;
}

std::string call_text(CallKey key) {
  char buf[max_call_key_length];
  // Peels the digits off from the last place to the first, undoing call_key.
  for (std::size_t i = max_call_key_length; i-- > 0; key /= 37) {
    const int d = static_cast<int>(key % 37);
    buf[i] = d == 0 ? '\0' : d <= 10 ? static_cast<char>('0' + d - 1) : kLetters[d - 11];
  }
  // The text ends at the first padding byte; a call of full length has none, and find then returns
  // the end of buf.
  return std::string(buf, static_cast<std::size_t>(std::find(buf, buf + max_call_key_length, '\0') - buf));
}

std::string make_call(const Country& c, int year, Rng& rng) {
  // The patterns issued by `year`, or all of them when none was yet.
  int open = 0;
  for (const auto& p : c.patterns) open += p.from_year <= year;
  const bool any_year = open == 0;
  if (any_year) open = static_cast<int>(c.patterns.size());
  // Needs a country with at least one pattern. As pick is below the number of patterns that
  // qualify, the loop always finds one and chosen is never null.
  int pick = rng.below(open);
  const CallPattern* chosen = nullptr;
  // pick counts down only on patterns that qualify, because && skips the decrement for the others.
  // For PA in 1985 the pattern PD is not yet open, so open is 2, and a pick of 1 passes PA and
  // takes PE.
  for (const auto& p : c.patterns)
    if ((any_year || p.from_year <= year) && pick-- == 0) {
      chosen = &p;
      break;
    }
  const CallPattern& p = *chosen;
  std::string call = p.prefix;
  // No number is drawn when the pattern has no digits, so the count of draws per call depends on
  // the pattern as well as on the suffix length.
  if (const std::size_t n = std::strlen(p.digits); n > 0) call += p.digits[rng.below(static_cast<int>(n))];
  const int len = rng.between(p.min_suffix, p.max_suffix);
  for (int i = 0; i < len; ++i) call += kLetters[rng.below(26)];
  return call;
}

// The pointer leads to a string literal, so it stays valid for the whole run and must not be
// freed.
const char* first_name(const Country& c, Rng& rng) {
  const auto& list = name_lists()[static_cast<std::size_t>(c.names)];
  return list[static_cast<std::size_t>(rng.below(static_cast<int>(list.size())))];
}

}  // namespace veldora::app::demo
