#include "cli/args/program_name.h"

namespace qcli::args {

namespace {

bool is_valid_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t min = 0;
    if (lead < 0x80) {
      length = 1;
    } else if (lead >= 0xc2 && lead < 0xe0) {
      length = 2;
      min = 0x80;
    } else if (lead >= 0xe0 && lead < 0xf0) {
      length = 3;
      min = 0x800;
    } else if (lead >= 0xf0 && lead < 0xf5) {
      length = 4;
      min = 0x10000;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    char32_t value = length == 1 ? lead : lead & (0x7f >> length);
    for (std::size_t k = 1; k < length; ++k) {
      auto byte = static_cast<unsigned char>(text[i + k]);
      if ((byte & 0xc0) != 0x80) return false;
      value = (value << 6) | (byte & 0x3f);
    }
    if (value < min || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff)) return false;
    i += length;
  }
  return true;
}

}  // namespace

std::optional<std::string_view> usage_name_from_program(std::string_view path) {
  while (!path.empty()) {
    std::size_t slash = path.rfind('/');
    std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::string_view before =
        slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
    if (last.empty() || (last == "." && slash != std::string_view::npos)) {
      path = before;  // "a/" and "a/." name "a"
      continue;
    }
    if (last == "." || last == "..") return std::nullopt;
    if (!is_valid_utf8(last)) return std::nullopt;
    return last;
  }
  return std::nullopt;
}

}  // namespace qcli::args
