// Templates (pictures): display formats for numbers and the per-position
// rules of entry fields.
#pragma once

#include <string>
#include <string_view>

namespace veldora::ui {

// A number right-aligned in the picture's width with as many decimals as
// follow its "."; rounded half away from zero; asterisks across the field
// when it does not fit.
std::string format_number(double value, std::string_view picture);
// A number right-aligned in width with decimals (the default display of a
// numeric field without picture).
std::string format_number(double value, int width, int decimals);

// Entry template characters.
bool is_template_char(char t);  // 9 # ! X A N L Y: an editable position
// The character typed at a position of template t, after conversion, or 0
// when that position refuses it. numeric: the field edits a number.
int accept_char(char t, int ch, bool numeric);

}  // namespace veldora::ui
