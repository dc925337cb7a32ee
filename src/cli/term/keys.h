#pragma once
// Keys of a terminal in raw mode, decoded from the bytes it sends.
//
// A key's bytes may arrive split across reads (an arrow is three bytes, ESC "[" "A"), so the
// decoder keeps an unfinished escape sequence until the next bytes come. A lone ESC is only known
// to be the Escape key when nothing follows it for a moment: the caller waits briefly and then
// calls `finish`.
//
//   bytes                                  key
//   ESC [ A,  ESC O A                      Up
//   ESC [ B,  ESC O B                      Down
//   ESC [ H,  ESC O H,  ESC [ 1 ~, ESC [ 7 ~   Home
//   ESC [ F,  ESC O F,  ESC [ 4 ~, ESC [ 8 ~   End
//   CR, LF                                 Enter
//   space                                  Space
//   0x03 (Ctrl+C)                          Interrupt
//   ESC, then nothing (see `finish`)       Escape
//   ESC and a control byte (ESC, Ctrl+C)   Escape, the control byte read afresh
//   any other printable ASCII byte         Char, with the byte
//   other sequences, ESC + a byte (Alt),
//   other control and non-ASCII bytes      Other
//
// A control byte inside a sequence ends it as Other and is read afresh. A sequence longer than any
// real key is given up as Other, so a stream of junk cannot make the decoder hold more and more.

#include <string>
#include <string_view>
#include <vector>

namespace qcli::term {

enum class KeyKind { Up, Down, Home, End, Enter, Space, Interrupt, Escape, Char, Other };

struct Key {
  KeyKind kind;
  char ch = 0;  // the byte of a Char key
  friend bool operator==(const Key&, const Key&) = default;
};

class KeyDecoder {
 public:
  // The keys completed by `bytes`, in order.
  std::vector<Key> feed(std::string_view bytes);

  // True while an escape sequence is unfinished.
  bool pending() const { return !sequence_.empty(); }

  // Nothing more came: a lone ESC is the Escape key, a cut-off sequence is Other. Empty when
  // nothing is pending.
  std::vector<Key> finish();

 private:
  void take(char byte, std::vector<Key>& keys);
  void take_in_sequence(char byte, std::vector<Key>& keys);

  std::string sequence_;  // the bytes of the unfinished escape sequence, starting with ESC
};

}  // namespace qcli::term
