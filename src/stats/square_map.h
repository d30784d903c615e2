// The picture of the worked squares: the locator grid around the own
// locator, each worked square filled in the colour of its propagation.
//
// A square (field letters A-R, two digits) is worked when a QSO's locator
// lies in it; its propagation is the one with the most QSOs there (TR, AU,
// ES, MS, or "other" for the rest; ties go in that order). The picture
// shows the grid from the westmost to the eastmost and the southmost to
// the northmost of the worked squares and the own square, one square of
// margin around, with field borders and names, square numbers, the own
// square outlined, and rings every 500 km around the own locator.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "stats/counts.h"
#include "stats/stat_record.h"
#include "table/file_system.h"

namespace veldora::stats {

const char* map_prop_name(Propagation p);    // "TR" ... "other"
const char* map_prop_colour(Propagation p);  // "#rrggbb"

struct MapSquare {
  std::string name;  // "JN58"
  std::array<int, 5> qsos{};  // by Propagation
  Propagation prop = Propagation::other;
};

struct SquareMap {
  std::string own;  // the own locator, 6 characters
  std::vector<MapSquare> squares;  // in square order
};

// The square of a locator ("" when its first 4 characters are no square).
std::string map_square_of(std::string_view loc);

SquareMap square_map(const std::vector<StatRecord>& records, const std::string& own);
SquareMap square_map(const SquareCounts& counts, const std::string& own);
std::string svg(const SquareMap& map);
// Writes the picture beside the file and renames it over it, so that a
// failure leaves the old picture whole; a failure is an Error naming the
// file.
void write_svg_file(table::FileSystem& fs, const std::string& path, const SquareMap& map);

}  // namespace veldora::stats
