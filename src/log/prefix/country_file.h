// The entities of a country file (cty.dat), the list of prefixes that
// loggers worldwide share.
//
// A record is a header of eight fields, each ended by ":" (name, CQ zone,
// ITU zone, continent, latitude, longitude, UTC offset, primary prefix),
// followed by its aliases separated by "," and ended by ";". An alias with a
// leading "=" is a whole call; the zone, position and continent overrides
// that may follow an alias are dropped, since only the entity matters here.
// A primary prefix with a leading "*" is an entity that counts only for the
// WAE award (Sicily, Shetland, Bear Island ...). After a successful parse
// every entity has a code, and every alias is non-empty, in capitals, and
// made of letters, digits and "/".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veldora::prefix {

struct Entity {
  std::string name;
  std::string primary;  // as written, e.g. "*GM/s", "3D2/c"
  std::string code;     // the WAE code the log stores, see entity_code()
  bool wae_only = false;
  std::vector<std::string> prefixes;  // aliases that match calls beginning with them
  std::vector<std::string> calls;     // aliases that match one whole call
};

struct CountryFile {
  std::vector<Entity> entities;
  std::string error;  // empty when the text is a country file
};

// The code of an entity: its primary prefix without "*", in capitals, and
// without "/" when it would not fit the 4 positions of a WAE code.
std::string entity_code(std::string_view primary);

// Parses the whole text; a text that is not a country file gives no
// entities and an error naming the line and what is wrong there.
CountryFile parse_country_file(std::string_view text);

// Reads and parses a file. The error completes a sentence that begins with
// the file's name: "cannot be read: ..." or "is not a country file: line ...".
CountryFile read_country_file(const std::string& path);

}  // namespace veldora::prefix
