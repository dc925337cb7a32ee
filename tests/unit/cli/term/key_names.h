#pragma once
// Short names for the keys in the tables of the prompt tests.

#include <ostream>

#include "cli/term/keys.h"

namespace qcli::term {

inline void PrintTo(const Key& key, std::ostream* out) {
  *out << "Key{" << static_cast<int>(key.kind) << ", '" << key.ch << "'}";
}

namespace key_names {

constexpr Key kUp{KeyKind::Up}, kDown{KeyKind::Down}, kHome{KeyKind::Home}, kEnd{KeyKind::End},
    kEnter{KeyKind::Enter}, kSpace{KeyKind::Space}, kInterrupt{KeyKind::Interrupt},
    kEscape{KeyKind::Escape}, kOther{KeyKind::Other};

constexpr Key chr(char c) {
  return Key{KeyKind::Char, c};
}

}  // namespace key_names
}  // namespace qcli::term
