// Calls whose country a prefix table easily gets wrong, with the right code;
// checked against the generated rows and against the shipped table.
#pragma once

namespace veldora::prefix {

struct TrickyCall {
  const char* call;
  const char* code;
};

inline constexpr TrickyCall tricky_calls[] = {
    {"DL1ABC", "DL"}, {"G4ABC", "G"},   {"GM3XYZ", "GM"}, {"GD4A", "GD"},     {"IS0ABC", "IS"},  {"IT9XYZ", "IT9"},
    {"I1ABC", "I"},   {"SV5AB", "SV5"}, {"SV9AB", "SV9"}, {"SV1AB", "SV"},    {"OH0A", "OH0"},   {"OJ0B", "OJ0"},
    {"UA2FAA", "UA2"}, {"UA9ABC", "UA9"}, {"RA3A", "UA"}, {"TA1AB", "TA1"},   {"TA2AB", "TA"},   {"EA6AB", "EA6"},
    {"EA8AB", "EA8"}, {"4U1VIC", "4U1V"}, {"HB0A", "HB0"}, {"F/DL1ABC", "F"},
};

}  // namespace veldora::prefix
