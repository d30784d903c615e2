/*
 * Turns the counts per square into an SVG picture and writes it to disk. square_map reduces the
 * counts to a list of worked squares with their leading propagation, svg draws that list as text,
 * and write_svg_file stores the text. The drawing goes in layers, and since SVG paints later
 * elements over earlier ones, the order of the groups decides what stays visible. Everything is
 * placed from degrees through one pair of scale functions, so squares, borders and rings fit each
 * other.
 */
#include "stats/square_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "base/error.h"
#include "stats/counts.h"
#include "stats/square_index.h"
#include "table/file_replacement.h"

namespace veldora::stats {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kEarth = 6371.0;
constexpr int kCell = 28;  // pixels per square, both ways
constexpr int kMargin = 40;  // room for the legend and the title

// West and south edges in degrees of a square name.
double west_of(const std::string& sq) { return (sq[0] - 'A') * 20.0 - 180.0 + (sq[2] - '0') * 2.0; }
// JN58 has its west edge at 9 * 20 - 180 + 5 * 2 = 10 degrees and its south edge at 13 * 10 - 90 +
// 8 = 48. The characters are taken as they come, so the name must already be a valid square in
// capitals.
double south_of(const std::string& sq) { return (sq[1] - 'A') * 10.0 - 90.0 + (sq[3] - '0') * 1.0; }

// Centre of a 6-character locator's subsquare, in degrees.
void centre_of(const std::string& loc, double& lon, double& lat) {
  // A subsquare is 2/24 degree wide and 1/24 high; the last term of each sum moves from its corner
  // to its centre. JN58TD gives 10 + 19/12 + 1/24 = 11.625 east and 48 + 3/24 + 0.5/24, about
  // 48.146 north. Letters 5 and 6 must be capitals.
  lon = west_of(loc) + (loc[4] - 'A') * (2.0 / 24) + 1.0 / 24;
  lat = south_of(loc) + (loc[5] - 'A') * (1.0 / 24) + 0.5 / 24;
}

std::string fmt(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

}  // namespace

// The enum value is the index, so the names must stand in the order of Propagation, as must the
// colours below and the five counts in MapSquare.
const char* map_prop_name(Propagation p) {
  static const char* kNames[] = {"TR", "AU", "ES", "MS", "other"};
  return kNames[static_cast<int>(p)];
}

const char* map_prop_colour(Propagation p) {
  static const char* kColours[] = {"#2e7d32", "#c62828", "#f9a825", "#1565c0", "#8e24aa"};
  return kColours[static_cast<int>(p)];
}

std::string map_square_of(std::string_view loc) {
  if (grid_square(loc) == 0) return {};
  return std::string(loc.substr(0, 4));
}

SquareMap square_map(const SquareCounts& counts, const std::string& own) {
  SquareMap map;
  map.own = own;
  for (std::size_t i : worked_squares(counts)) {
    MapSquare m;
    // The counts are indexed from 0 while grid numbers start at 1: index 0 is AA00.
    m.name = grid_square_name(static_cast<int>(i) + 1);
    const PropagationCounts& c = counts.qsos;
    // The fifth count is what the four named kinds leave of the total: 10 QSOs with 4 TR, 1 AU, 3
    // ES and no MS leave 2 for "other".
    m.qsos = {static_cast<int>(c.tr[i]), static_cast<int>(c.au[i]), static_cast<int>(c.es[i]), static_cast<int>(c.ms[i]),
              static_cast<int>(c.total[i] - c.tr[i] - c.au[i] - c.es[i] - c.ms[i])};
    const auto best = std::max_element(m.qsos.begin(), m.qsos.end());  // the first of equal counts
    m.prop = static_cast<Propagation>(best - m.qsos.begin());
    map.squares.push_back(m);
  }
  return map;
}

SquareMap square_map(const std::vector<StatRecord>& records, const std::string& own) {
  return square_map(square_counts(records), own);
}

// The own locator must have six valid characters, since its centre is the middle of the rings and
// its square starts the bounds of the grid. With no worked squares the picture still shows the own
// square and its margin.
std::string svg(const SquareMap& map) {
  double own_lon = 0, own_lat = 0;
  centre_of(map.own, own_lon, own_lat);
  // The grid in whole squares: 2 degrees of longitude by 1 of latitude.
  double west = west_of(map.own), east = west + 2, south = south_of(map.own), north = south + 1;
  for (const auto& s : map.squares) {
    west = std::min(west, west_of(s.name));
    east = std::max(east, west_of(s.name) + 2);
    south = std::min(south, south_of(s.name));
    north = std::max(north, south_of(s.name) + 1);
  }
  // The margin stops at the edges of the world, so a square beside the 180th meridian or a pole
  // gets none on that side. With JN58 alone the grid runs from 8 to 14 degrees east and 47 to 50
  // north, 3 by 3 squares or 84 by 84 pixels.
  west = std::max(-180.0, west - 2);
  east = std::min(180.0, east + 2);
  south = std::max(-90.0, south - 1);
  north = std::min(90.0, north + 1);
  const int cols = static_cast<int>(std::lround((east - west) / 2)), rows = static_cast<int>(std::lround(north - south));
  const int width = cols * kCell, height = rows * kCell;
  auto x_of = [&](double lon) { return kMargin + (lon - west) / 2 * kCell; };
  // SVG's y grows downwards, so latitude is measured from the north edge. In the JN58 example the
  // square's top left corner, 10 east and 49 north, falls on x 68, y 68.
  auto y_of = [&](double lat) { return kMargin + (north - lat) * kCell; };

  std::ostringstream o;
  o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width + 2 * kMargin + 120 << "\" height=\""
    << height + 2 * kMargin << "\" font-family=\"sans-serif\">\n"
    << "<title>Worked squares from " << map.own << "</title>\n"
    << "<rect x=\"0\" y=\"0\" width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n"
    << "<text x=\"" << kMargin << "\" y=\"24\" font-size=\"16\">Worked squares from " << map.own << " ("
    << map.squares.size() << ")</text>\n"
    << "<defs><clipPath id=\"grid\"><rect x=\"" << kMargin << "\" y=\"" << kMargin << "\" width=\"" << width
    << "\" height=\"" << height << "\"/></clipPath></defs>\n";

  o << "<g id=\"worked\">\n";
  for (const auto& s : map.squares) {
    // A rectangle is placed by its top left corner, hence the north edge, south + 1.
    o << "<rect class=\"square\" data-square=\"" << s.name << "\" data-prop=\"" << map_prop_name(s.prop)
      << "\" x=\"" << fmt(x_of(west_of(s.name))) << "\" y=\"" << fmt(y_of(south_of(s.name) + 1)) << "\" width=\""
      << kCell << "\" height=\"" << kCell << "\" fill=\"" << map_prop_colour(s.prop) << "\" fill-opacity=\"0.75\">"
      << "<title>" << s.name << ": TR " << s.qsos[0] << ", AU " << s.qsos[1] << ", ES " << s.qsos[2] << ", MS "
      << s.qsos[3] << ", other " << s.qsos[4] << "</title></rect>\n";
  }
  o << "</g>\n";

  // Square lines and numbers, then the field borders and names over them.
  o << "<g id=\"grid-lines\" stroke=\"#b0b0b0\" stroke-width=\"0.5\">\n";
  for (int c = 0; c <= cols; ++c)
    o << "<line x1=\"" << kMargin + c * kCell << "\" y1=\"" << kMargin << "\" x2=\"" << kMargin + c * kCell
      << "\" y2=\"" << kMargin + height << "\"/>\n";
  for (int r = 0; r <= rows; ++r)
    o << "<line x1=\"" << kMargin << "\" y1=\"" << kMargin + r * kCell << "\" x2=\"" << kMargin + width << "\" y2=\""
      << kMargin + r * kCell << "\"/>\n";
  o << "</g>\n<g id=\"square-labels\" font-size=\"8\" fill=\"#404040\" text-anchor=\"middle\">\n";
  for (int c = 0; c < cols; ++c)
    for (int r = 0; r < rows; ++r) {
      // The west and south edges of the cell, from which its two digits are worked back. For 10
      // east and 48 north the fields are 9 and 13, and the rests give 5 and 8, the label "58".
      const double lon = west + 2 * c, lat = north - r - 1;
      const int fl = static_cast<int>(std::floor((lon + 180) / 20)), fb = static_cast<int>(std::floor((lat + 90) / 10));
      const int dl = static_cast<int>(std::lround((lon + 180 - fl * 20) / 2)), db = static_cast<int>(std::lround(lat + 90 - fb * 10));
      // The y of SVG text is its baseline, so 3 pixels more bring the small digits to the middle
      // of the cell.
      o << "<text x=\"" << fmt(kMargin + c * kCell + kCell / 2.0) << "\" y=\"" << fmt(kMargin + r * kCell + kCell / 2.0 + 3)
        << "\">" << dl << db << "</text>\n";
    }
  o << "</g>\n<g id=\"fields\" stroke=\"#404040\" stroke-width=\"1.5\" fill=\"none\">\n";
  // Rounding up finds the first field border at or inside the west edge. From 8 degrees that is
  // 20, so a grid ending at 14 gets no such line.
  for (double lon = std::ceil((west + 180) / 20) * 20 - 180; lon <= east; lon += 20)
    o << "<line x1=\"" << fmt(x_of(lon)) << "\" y1=\"" << kMargin << "\" x2=\"" << fmt(x_of(lon)) << "\" y2=\""
      << kMargin + height << "\"/>\n";
  for (double lat = std::ceil((south + 90) / 10) * 10 - 90; lat <= north; lat += 10)
    o << "<line x1=\"" << kMargin << "\" y1=\"" << fmt(y_of(lat)) << "\" x2=\"" << kMargin + width << "\" y2=\""
      << fmt(y_of(lat)) << "\"/>\n";
  o << "</g>\n<g id=\"field-labels\" font-size=\"22\" fill=\"#000000\" fill-opacity=\"0.35\" text-anchor=\"middle\" clip-path=\"url(#grid)\">\n";
  // Here rounding down is needed, to start with the field that holds the west edge even when only
  // part of it shows. The name stands in the middle of the visible part: for field J cut to 8..14
  // that is 11 degrees.
  for (double lon = std::floor((west + 180) / 20) * 20 - 180; lon < east; lon += 20)
    for (double lat = std::floor((south + 90) / 10) * 10 - 90; lat < north; lat += 10) {
      const double cx = x_of(std::max(lon, west) / 2 + std::min(lon + 20, east) / 2);
      const double cy = y_of(std::max(lat, south) / 2 + std::min(lat + 10, north) / 2);
      const char name[3] = {static_cast<char>('A' + std::lround((lon + 180) / 20)),
                            static_cast<char>('A' + std::lround((lat + 90) / 10)), 0};
      o << "<text class=\"field\" x=\"" << fmt(cx) << "\" y=\"" << fmt(cy + 8) << "\">" << name << "</text>\n";
    }
  o << "</g>\n";

  // Rings of equal distance: points at 500, 1000 ... km in every direction
  // on the sphere, drawn on the grid's plain longitude-latitude scale.
  o << "<g id=\"rings\" stroke=\"#505050\" stroke-width=\"1\" stroke-dasharray=\"4 3\" fill=\"none\" clip-path=\"url(#grid)\">\n";
  const double lat1 = own_lat * kPi / 180, lon1 = own_lon * kPi / 180;
  for (int km = 500; km <= 20000; km += 500) {
    // The distance as an angle at the earth's centre, in radians: 500 km is about 0.078.
    const double d = km / kEarth;
    // A ring that crosses the 180th meridian leaves the grid on one side
    // and comes back on the other: it is drawn as one line per side, not
    // joined across the whole picture.
    std::vector<std::string> runs(1);
    std::string label;
    bool inside = false;
    double last_lon = 0;
    // Bearings 0 and 360 are both computed, so the ring closes on its starting point.
    for (int b = 0; b <= 360; b += 3) {
      const double br = b * kPi / 180;
      // The great-circle formulas for the point at angle d and bearing br from the own locator;
      // lon2 needs lat2, so the latitude comes first.
      const double lat2 = std::asin(std::sin(lat1) * std::cos(d) + std::cos(lat1) * std::sin(d) * std::cos(br));
      const double lon2 = lon1 + std::atan2(std::sin(br) * std::sin(d) * std::cos(lat1), std::cos(d) - std::sin(lat1) * std::sin(lat2));
      double lon = lon2 * 180 / kPi, lat = lat2 * 180 / kPi;
      while (lon > 180) lon -= 360;
      while (lon < -180) lon += 360;
      // One point within the grid is enough to keep the ring. Its other points are kept too, and
      // the group's clip path cuts off what lies outside.
      if (lon >= west && lon <= east && lat >= south && lat <= north) inside = true;
      // From 179 to -179 degrees the difference is 358, which marks a crossing and starts a new
      // run. The first point has no predecessor to compare with.
      if (b > 0 && std::fabs(lon - last_lon) > 180) runs.emplace_back();
      last_lon = lon;
      runs.back() += fmt(x_of(lon)) + "," + fmt(y_of(lat)) + " ";
      // The distance stands where the ring crosses north of the own station.
      if (b == 0)
        label = "<text class=\"ring-label\" x=\"" + fmt(x_of(lon) + 3) + "\" y=\"" + fmt(y_of(lat) - 3) +
                "\" font-size=\"10\" fill=\"#303030\" stroke=\"none\">" + std::to_string(km) + " km</text>\n";
    }
    if (!inside) continue;
    for (const auto& points : runs)
      o << "<polyline class=\"ring\" data-km=\"" << km << "\" points=\"" << points << "\"/>\n";
    o << label;
  }
  o << "</g>\n";

  o << "<rect id=\"own-square\" data-square=\"" << map.own.substr(0, 4) << "\" x=\"" << fmt(x_of(west_of(map.own)))
    << "\" y=\"" << fmt(y_of(south_of(map.own) + 1)) << "\" width=\"" << kCell << "\" height=\"" << kCell
    << "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"3\"/>\n"
    << "<circle id=\"own-locator\" cx=\"" << fmt(x_of(own_lon)) << "\" cy=\"" << fmt(y_of(own_lat))
    << "\" r=\"3\" fill=\"#000000\"/>\n";

  o << "<g id=\"legend\" font-size=\"12\">\n";
  // The legend stands right of the grid, in the 120 pixels that the picture's width has beyond the
  // two margins.
  const int lx = kMargin + width + 16;
  // Runs over the five values of Propagation, using the same colours as the squares; a new value
  // needs a longer loop here and an entry in both tables.
  for (int p = 0; p < 5; ++p) {
    const auto mp = static_cast<Propagation>(p);
    o << "<rect x=\"" << lx << "\" y=\"" << kMargin + p * 20 << "\" width=\"14\" height=\"14\" fill=\""
      << map_prop_colour(mp) << "\"/><text x=\"" << lx + 20 << "\" y=\"" << kMargin + p * 20 + 12 << "\">"
      << map_prop_name(mp) << "</text>\n";
  }
  o << "<text x=\"" << lx << "\" y=\"" << kMargin + 5 * 20 + 12 << "\">- - 500 km</text>\n</g>\n</svg>\n";
  return o.str();
}

void write_svg_file(table::FileSystem& fs, const std::string& path, const SquareMap& map) {
  std::string step;
  // The whole text is made before the file is replaced. A result other than 0 is the system's
  // error number and goes into the report together with the step text.
  if (const int err = table::replace_whole_file(fs, path, svg(map), &step)) {
    ErrorReport r;
    r.cls = ErrorClass::data;
    r.routine = "MAP";
    r.text = "write error";
    r.name = path;
    r.os_error = err;
    r.detail = step;
    throw Error(r);
  }
}

}  // namespace veldora::stats
