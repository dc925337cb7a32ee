#pragma once
// How many terminal columns a text takes when printed.

#include <cstddef>
#include <string_view>

namespace qcli::util {

// Columns of `text`: ANSI escape sequences (the colours) take none, wide characters two, and
// the rest as code_point_width says. A line feed is not expected here; it counts as nothing.
std::size_t display_width(std::string_view text);

}  // namespace qcli::util
