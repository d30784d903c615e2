// Writing ADI text: data specifiers with byte-counted lengths.
#pragma once

#include <string>
#include <string_view>

namespace veldora::formats::adif {

// "<NAME:len>value".
std::string field_text(std::string_view name, std::string_view value);
// Appends field_text and a blank; nothing for an empty value.
void put_field(std::string& out, std::string_view name, std::string_view value);
// Ends a record: "<EOR>" and a line end.
void end_record(std::string& out);

}  // namespace veldora::formats::adif
