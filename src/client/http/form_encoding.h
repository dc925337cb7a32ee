#pragma once
// The application/x-www-form-urlencoded byte serialisation, used for query names and values and for
// path segments: letters, digits and "*-._" kept, space as "+", every other byte as %XX.

#include <string>
#include <string_view>

namespace qcli::client::http {

void append_form_encoded(std::string& out, std::string_view text);

inline std::string encode_path_segment(std::string_view text) {
  std::string out;
  append_form_encoded(out, text);
  return out;
}

}  // namespace qcli::client::http
