#pragma once
// How many terminal columns a text takes when printed.

#include <cstddef>
#include <string>
#include <string_view>

namespace qcli::util {

// Columns of `text`: ANSI escape sequences (the colours) take none, wide characters two, and
// the rest as code_point_width says. A line feed is not expected here; it counts as nothing.
std::size_t display_width(std::string_view text);

// The front of `text` that takes at most `columns` columns, counted as display_width counts;
// the escape sequences after the cut are kept (they take no column), so a colour is still reset.
std::string cut_to_width(std::string_view text, std::size_t columns);

}  // namespace qcli::util
