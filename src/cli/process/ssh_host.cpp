#include "cli/process/ssh_host.h"

#include "base/utf8.h"
#include "cli/util/unicode.h"

namespace qcli::process {
namespace {

// C0 controls, DEL, C1 controls; a byte that is not UTF-8 counts as one too.
bool is_control(char32_t c) {
  return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c >= base::kInvalidBase;
}

}  // namespace

std::optional<SshHost> SshHost::from(std::string_view text) {
  if (text.empty() || text.front() == '-') return std::nullopt;
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = base::next_code_point(text, pos);
    if (is_control(c) || util::is_white_space(c)) return std::nullopt;
  }
  return SshHost(text);
}

}  // namespace qcli::process
