#pragma once
// Fixed ANSI colours; always written, whatever the terminal (term::paint puts a text in one).

#include <string_view>

namespace qcli::util {

inline constexpr std::string_view kRed = "\x1b[31m";
inline constexpr std::string_view kGreen = "\x1b[32m";
inline constexpr std::string_view kYellow = "\x1b[33m";
inline constexpr std::string_view kMagenta = "\x1b[35m";
inline constexpr std::string_view kGrey = "\x1b[90m";
inline constexpr std::string_view kReset = "\x1b[0m";

}  // namespace qcli::util
