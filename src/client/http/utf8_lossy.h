#pragma once
// Decoding of a body's bytes as UTF-8, each maximal invalid subsequence replaced by U+FFFD.

#include <string>
#include <string_view>

namespace qcli::client::http {

std::string decode_utf8_lossy(std::string_view bytes);

// The same for bytes the caller gives up: valid UTF-8, by far the common case, is handed back as it
// is, so a large body is never held twice.
std::string decode_utf8_lossy(std::string&& bytes);

}  // namespace qcli::client::http
