#pragma once
// Outside text with its controls made visible, in the forms terminal_text.h lists. The terminal
// writers build on it; layers that print nothing (the access layer's messages) use it directly.

#include <string>
#include <string_view>

namespace qcli::util {

// Whether `outside` may hold something to escape; false means it is shown byte for byte.
bool may_need_escape(std::string_view outside);

// Appends `outside` to `out` with its controls made visible.
void append_escaped(std::string& out, std::string_view outside);

}  // namespace qcli::util
