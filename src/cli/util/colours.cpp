/*
 * Wraps a text in a colour sequence followed by the reset sequence, in one allocation.
 */
#include "cli/util/colours.h"

namespace qcli::util {

std::string paint(std::string_view colour, std::string_view text) {
  std::string out;
  out.reserve(colour.size() + text.size() + kReset.size());
  out.append(colour).append(text).append(kReset);
  return out;
}

}  // namespace qcli::util
