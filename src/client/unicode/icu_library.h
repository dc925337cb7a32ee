#pragma once
// ICU's character properties are bound when a command is about to run, not when the module is
// loaded: ICU and the C++ runtime it pulls in cost a help text or a usage error over a millisecond
// to map and relocate, and neither ever needs a character property.

#include <expected>
#include <string>

namespace qcli::client {

// Opens ICU once; later calls report the first outcome. Fails with the loader's reason.
std::expected<void, std::string> bind_unicode_library();

}  // namespace qcli::client
