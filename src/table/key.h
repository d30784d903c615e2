// Keys over the fields of a record: index expressions and sort keys.
//
// A key is a list of fields ("wae+call" is WAE then CALL); a text field
// may be cut to its first characters with LEFT ("left(sqr,4)" keys on the
// first four characters of SQR, so a seek for a 6-character locator asks
// for its square whether the field holds squares or locators). Its encoded
// form is a fixed number of bytes per record that orders by memcmp exactly
// as the key orders: text byte by byte, dates by date (the 8 digits, blank
// first), numbers by value (8 bytes, sign-corrected IEEE order), logicals
// false before true.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "table/dbf_layout.h"
#include "table/site.h"

namespace veldora::table {

class Key {
 public:
  // "wae+call" against the fields of `layout`; an unknown field name is an
  // undefined identifier, an empty expression a zero length index key.
  static Key parse(std::string_view expr, const Layout& layout, const Site& site);
  // The same without a report: nullopt when the expression does not fit.
  static std::optional<Key> try_parse(std::string_view expr, const Layout& layout);
  static Key of_fields(const std::vector<int>& fields, const Layout& layout);

  // One field of a key, or its first `left` characters (0: the whole field).
  struct Term {
    int field;
    int left = 0;
  };

  const std::string& expression() const { return expr_; }  // in capitals, no blanks
  std::size_t length() const { return length_; }
  char first_type() const { return parts_.front().type; }
  bool uses(int field) const;

  // Writes the encoded key of a record (its bytes from the flag byte on).
  void encode(const char* record, char* out) const;

 private:
  struct Part {
    int field;
    std::uint32_t offset, len;  // in the record
    char type;
  };
  static Key of_terms(const std::vector<Term>& terms, const Layout& layout);

  std::vector<Part> parts_;
  std::size_t length_ = 0;
  std::string expr_;
};

// The 8 key bytes of a number.
void encode_number(double v, char* out);

}  // namespace veldora::table
