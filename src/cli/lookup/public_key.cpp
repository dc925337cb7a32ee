#include "cli/lookup/public_key.h"

#include <cstddef>
#include <optional>

#include "base/utf8.h"
#include "cli/util/unicode.h"

namespace qcli::lookup {
namespace {

// The run of non-white-space characters at or after `pos`, or none; `pos` ends after it.
std::optional<std::string_view> next_field(std::string_view text, std::size_t& pos) {
  std::size_t start = pos;
  while (pos < text.size()) {
    std::size_t next = pos;
    if (!util::is_white_space(base::next_code_point(text, next))) break;
    start = pos = next;
  }
  if (start == text.size()) return std::nullopt;
  while (pos < text.size()) {
    std::size_t next = pos;
    if (util::is_white_space(base::next_code_point(text, next))) break;
    pos = next;
  }
  return text.substr(start, pos - start);
}

}  // namespace

std::string normalize_public_key(std::string_view public_key) {
  std::size_t pos = 0;
  const auto type = next_field(public_key, pos);
  if (!type) return {};
  const auto data = next_field(public_key, pos);
  // One field is the whole text trimmed.
  if (!data) return std::string(*type);
  std::string key(*type);
  key += ' ';
  key += *data;
  return key;
}

}  // namespace qcli::lookup
