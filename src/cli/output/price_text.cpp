/*
 * Formats a price as fixed two-decimal text.
 */
#include "cli/output/price_text.h"

#include <cmath>

#include <fmt/format.h>

namespace qcli::output {

std::string price_two_decimals(double price) {
  // fmt would write a NaN as lowercase "nan".
  if (std::isnan(price)) return "NaN";
  return fmt::format("{:.2f}", price);
}

}  // namespace qcli::output
