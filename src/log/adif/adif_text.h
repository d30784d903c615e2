// Text between the log (code page 437) and ADIF files.
//
// ADIF text fields of the ADI form are ASCII, so what the log writes is
// transliterated: the German umlauts and the ligatures become two letters
// (Ä AE, Ö OE, Ü UE, ß SS, Æ AE), other accented Latin letters lose their
// accent, and a character with no such form becomes '?'. Other programs
// often put UTF-8 into their text fields anyway, and older ones Latin-1:
// read text is taken as UTF-8 where it decodes and byte for byte as
// Latin-1 where it does not, turned into capitals, and kept where code
// page 437 has the capital letter, transliterated as above where it has
// not (Á becomes A, Ł becomes L).
#pragma once

#include <string>
#include <string_view>

namespace veldora::adif {

// Code page 437 text as printable ASCII.
std::string ascii_text(std::string_view cp437_text);
// Text from a file as the log's capitals in code page 437; control
// characters become blanks.
std::string log_capitals(std::string_view file_text);

}  // namespace veldora::adif
