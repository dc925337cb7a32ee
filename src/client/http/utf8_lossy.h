#pragma once
// Decoding of a body's bytes as UTF-8, each maximal invalid subsequence replaced by U+FFFD.

#include <string>
#include <string_view>

namespace qcli::client::http {

std::string decode_utf8_lossy(std::string_view bytes);

}  // namespace qcli::client::http
