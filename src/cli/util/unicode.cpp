/*
 * Answers character questions for layout and case mapping from ICU: white space, invisible format
 * characters, terminal column widths and root-locale lower case. Values from base::kInvalidBase
 * upward are screened out before any ICU call.
 */
#include "cli/util/unicode.h"

#include <unicode/locid.h>
#include <unicode/stringpiece.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "base/utf8.h"

namespace qcli::util {

bool is_white_space(char32_t c) {
  return c < base::kInvalidBase && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE);
}

bool is_invisible_format(char32_t c) {
  // The zero-width non-joiner U+200C and joiner U+200D are excluded before the category test,
  // since both are category Cf.
  if (c >= base::kInvalidBase || c == 0x200c || c == 0x200d) return false;
  const auto category = u_charType(static_cast<UChar32>(c));
  return category == U_FORMAT_CHAR || category == U_LINE_SEPARATOR ||
         category == U_PARAGRAPH_SEPARATOR;
}

int code_point_width(char32_t c) {
  if (c >= base::kInvalidBase) return 1;  // shown as one replacement character
  const auto cp = static_cast<UChar32>(c);
  if (c < 0x20 || (c >= 0x7f && c < 0xa0)) return 0;
  const auto category = u_charType(cp);
  if (category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK ||
      (category == U_FORMAT_CHAR && c != 0xad)) {
    return 0;
  }
  const auto east_asian = u_getIntPropertyValue(cp, UCHAR_EAST_ASIAN_WIDTH);
  // East Asian Ambiguous and Neutral characters count one column.
  return east_asian == U_EA_WIDE || east_asian == U_EA_FULLWIDTH ? 2 : 1;
}

std::string unicode_lower(std::string_view text) {
  // The root locale: no language's own rules (a Turkish dotless i, say) change what users type.
  auto lower =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
          .toLower(icu::Locale::getRoot());
  std::string out;
  lower.toUTF8String(out);
  return out;
}

}  // namespace qcli::util
