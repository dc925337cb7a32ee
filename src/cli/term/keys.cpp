#include "cli/term/keys.h"

namespace qcli::term {
namespace {

constexpr char kEscape = '\x1b';
constexpr char kInterrupt = '\x03';
// Longer than any key we read (ESC [ 1 ; 5 A is six bytes); the rest is given up.
constexpr std::size_t kLongestSequence = 16;

Key key(KeyKind kind) {
  return Key{kind};
}

// The key of ESC O and a final byte.
Key ss3_key(char final_byte) {
  switch (final_byte) {
    case 'A':
      return key(KeyKind::Up);
    case 'B':
      return key(KeyKind::Down);
    case 'H':
      return key(KeyKind::Home);
    case 'F':
      return key(KeyKind::End);
    default:
      return key(KeyKind::Other);
  }
}

// The key of ESC [, parameters and a final byte; modifiers after ";" do not change the key.
Key csi_key(std::string_view parameters, char final_byte) {
  if (final_byte != '~') return ss3_key(final_byte);
  const std::string_view number = parameters.substr(0, parameters.find(';'));
  if (number == "1" || number == "7") return key(KeyKind::Home);
  if (number == "4" || number == "8") return key(KeyKind::End);
  return key(KeyKind::Other);
}

Key plain_key(char byte) {
  switch (byte) {
    case '\r':
    case '\n':
      return key(KeyKind::Enter);
    case ' ':
      return key(KeyKind::Space);
    case kInterrupt:
      return key(KeyKind::Interrupt);
    default:
      if (byte > ' ' && byte < '\x7f') return Key{KeyKind::Char, byte};
      return key(KeyKind::Other);
  }
}

bool is_control(char byte) {
  return (byte >= '\0' && byte < ' ') || byte == '\x7f';
}

bool is_csi_final(char byte) {
  return byte >= '\x40' && byte <= '\x7e';
}

}  // namespace

std::vector<Key> KeyDecoder::feed(std::string_view bytes) {
  std::vector<Key> keys;
  for (char byte : bytes) take(byte, keys);
  return keys;
}

std::vector<Key> KeyDecoder::finish() {
  if (sequence_.empty()) return {};
  const bool lone_escape = sequence_.size() == 1;
  sequence_.clear();
  return {key(lone_escape ? KeyKind::Escape : KeyKind::Other)};
}

void KeyDecoder::take(char byte, std::vector<Key>& keys) {
  if (!sequence_.empty()) {
    take_in_sequence(byte, keys);
  } else if (byte == kEscape) {
    sequence_.push_back(byte);
  } else {
    keys.push_back(plain_key(byte));
  }
}

void KeyDecoder::take_in_sequence(char byte, std::vector<Key>& keys) {
  const bool lone_escape = sequence_.size() == 1;
  if (lone_escape && (byte == '[' || byte == 'O')) {
    sequence_.push_back(byte);
    return;
  }
  // A control byte (another ESC, Ctrl+C, Enter) cannot be inside a sequence: what came before it
  // was a key of its own, and the control byte is read afresh.
  if (is_control(byte)) {
    sequence_.clear();
    keys.push_back(key(lone_escape ? KeyKind::Escape : KeyKind::Other));
    take(byte, keys);
    return;
  }
  if (lone_escape) {
    sequence_.clear();
    keys.push_back(key(KeyKind::Other));  // Alt and a key
    return;
  }
  const bool ss3 = sequence_[1] == 'O';
  if (ss3 || is_csi_final(byte)) {
    keys.push_back(ss3 ? ss3_key(byte) : csi_key(std::string_view(sequence_).substr(2), byte));
    sequence_.clear();
    return;
  }
  sequence_.push_back(byte);
  if (sequence_.size() > kLongestSequence) {
    keys.push_back(key(KeyKind::Other));
    sequence_.clear();
  }
}

}  // namespace qcli::term
