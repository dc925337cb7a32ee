/*
 * Appends text form-encoded, byte by byte: kept bytes stay as they are, a space becomes '+', and
 * any other byte becomes '%' and two uppercase hex digits.
 */
#include "client/http/form_encoding.h"

namespace qcli::client::http {
namespace {

bool is_kept(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' ||
         c == '-' || c == '.' || c == '_';
}

}  // namespace

void append_form_encoded(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (is_kept(c)) {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      // High nibble first: '/' (0x2F) gives "%2F".
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
}

}  // namespace qcli::client::http
