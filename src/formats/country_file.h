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

namespace veldora::formats::cty {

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
  // Entities whose code is not their primary prefix without "/": "NAME
  // (PRIMARY) is CODE", for the converter to report.
  std::vector<std::string> shortened;
};

// A WAE code holds 4 characters.
inline constexpr size_t entity_code_width = 4;
// The largest country file read; the real one is some 100 KiB.
inline constexpr size_t country_file_limit = 16 << 20;

// The code of an entity as far as its primary prefix alone decides it: the
// primary prefix without "*", in capitals; without "/" when it would not
// fit the 4 positions of a WAE code; and then cut to its first 4
// characters. When the cut gives a code that another entity of the file
// has, the parser replaces the cut code's last character by the first of
// 0-9, A-Z that no entity uses there.
std::string entity_code(std::string_view primary);

// Parses the whole text; a text that is not a country file gives no
// entities and an error naming the line and what is wrong there.
CountryFile parse_country_file(std::string_view text);

// Reads and parses a file of at most country_file_limit bytes. The error
// completes a sentence that begins with the file's name: "cannot be read:
// ...", "is not a country file: line ...", "is not text: ..." (a byte
// below 32 other than tab, line and page ends and the DOS end-of-file
// byte) or "is larger than 16 MiB".
CountryFile read_country_file(const std::string& path);

}  // namespace veldora::formats::cty
