#pragma once
// The name usage lines give the program, taken from the first element of the argument vector.

#include <optional>
#include <string_view>

namespace qcli::args {

// The last component of `path` when it is a normal one and valid UTF-8: trailing "/" and "."
// components are skipped; none for "", "/", "." or a path ending in "..".
std::optional<std::string_view> usage_name_from_program(std::string_view path);

}  // namespace qcli::args
