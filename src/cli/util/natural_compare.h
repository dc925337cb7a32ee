#pragma once
// The natural text order of listings: "node-2" before "node-10".

#include <compare>
#include <string_view>

namespace qcli::util {

// Compares two UTF-8 texts character by character, skipping Unicode white space; runs of digits
// compare as numbers (longer run, larger number), except that a run where either side has a
// "0" compares digit by digit from the left, so "015" sorts before "12". Other characters
// compare by code point. One pass, no allocation, digit runs of any length.
// Texts that differ only in white space compare equal, hence a weak order.
std::weak_ordering natural_compare(std::string_view left, std::string_view right);

}  // namespace qcli::util
