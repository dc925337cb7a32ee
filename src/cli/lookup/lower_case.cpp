#include "cli/lookup/lower_case.h"

#include <unicode/locid.h>
#include <unicode/stringpiece.h>
#include <unicode/unistr.h>

namespace qcli::lookup {

std::string unicode_lower(std::string_view text) {
  // The root locale: no language's own rules (a Turkish dotless i, say) change what users type.
  auto lower =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
          .toLower(icu::Locale::getRoot());
  std::string out;
  lower.toUTF8String(out);
  return out;
}

}  // namespace qcli::lookup
