#pragma once
// Service texts shown on a terminal with their control characters made visible, so a name cannot
// move the cursor, retitle the window, clear the screen or recolour it.
//
// The visible forms, plain ASCII, so a text's width is counted as it is shown:
//   C0 controls (line feed and tab included) and DEL  ->  "\x1b", "\x00", "\x0a", "\x7f"
//   C1 controls (U+0080..U+009F)                      ->  "\u009b"
//   a lone byte 0x80..0x9F that is not UTF-8          ->  "\x9b"
// A backslash is left as it is: the forms are for seeing, and a text without controls is shown
// byte for byte as sent. Only service texts go through here, never our own colour sequences.

#include <string>
#include <string_view>

namespace qcli::term {

std::string escape_controls(std::string_view text);

}  // namespace qcli::term
