#pragma once
// A price in dollars per hour as the bid commands write it: two decimals.

#include <string>

namespace qcli::output {

// "1.50" for 1.5; "NaN", "inf" and "-inf" for the values that have no decimals.
std::string price_two_decimals(double price);

}  // namespace qcli::output
