#pragma once
// Text fit for the terminal: the one form in which anything reaches the standard streams, the
// tables, the prompts and the status line.
//
// Texts from outside (the service's names and errors, the user's words, a system's messages) are
// never written as they are: every runtime string that enters a TerminalText has its controls made
// visible, so a name cannot move the cursor, retitle the window, recolour the screen or reorder
// what follows it. Only two things enter unchanged: literals of our own (format strings, colours,
// fixed messages) and other TerminalTexts. No constructor takes a runtime string without escaping
// it, so an escape cannot be forgotten: writing a raw string does not compile.
//
// The visible forms are plain ASCII, so a text's width is counted as it is shown:
//   C0 controls (line feed and tab included) and DEL  ->  "\x1b", "\x00", "\x0a", "\x7f"
//   C1 controls (U+0080..U+009F)                      ->  "\u009b"
//   a lone byte 0x80..0x9F that is not UTF-8          ->  "\x9b"
//   invisible format characters                       ->  "\u202e", "\U000e0041"
// Invisible format characters are those of general category Cf (the bidirectional embeddings,
// overrides, isolates and marks, zero-width space, word joiner, byte order mark, soft hyphen,
// tags...) and the line and paragraph separators U+2028 and U+2029, with two exceptions that
// ordinary text needs: the zero-width non-joiner and joiner (U+200C, U+200D), which scripts such
// as Persian and Devanagari and every emoji ZWJ sequence use, and the tags of an emoji tag
// sequence (the black flag U+1F3F4, tags, the cancel tag U+E007F), which make regional flags.
// A backslash is left as it is: the forms are for seeing, and a text without controls is shown
// byte for byte as sent.

#include <concepts>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

#include "cli/util/visible_controls.h"

namespace qcli::term {

// Text known when the program is compiled: a literal or a constant of our own. The constructors
// are immediate functions, so a runtime string cannot pass for one.
class Literal {
 public:
  consteval Literal(const char* text) : text_(text) {}
  consteval Literal(std::string_view text) : text_(text) {}
  constexpr std::string_view view() const { return text_; }

 private:
  std::string_view text_;
};

using util::append_escaped;
using util::may_need_escape;

class TerminalText {
 public:
  TerminalText() = default;
  TerminalText(Literal literal) : bytes_(literal.view()) {}
  // A string literal of ours. (Service texts are held in std::string, never in a char array.)
  template <std::size_t N>
  TerminalText(const char (&literal)[N]) : bytes_(literal, N - 1) {}

  const std::string& bytes() const { return bytes_; }
  std::string_view view() const { return bytes_; }
  bool empty() const { return bytes_.empty(); }
  std::size_t size() const { return bytes_.size(); }
  void reserve(std::size_t n) { bytes_.reserve(n); }

  TerminalText& operator+=(const TerminalText& more) {
    bytes_ += more.bytes_;
    return *this;
  }
  friend TerminalText operator+(TerminalText a, const TerminalText& b) { return a += b; }
  bool operator==(const TerminalText&) const = default;
  template <class Text>
  requires(std::is_convertible_v<const Text&, std::string_view> &&
           !std::is_same_v<Text, TerminalText>) friend bool
  operator==(const TerminalText& a, const Text& b) {
    return a.bytes_ == std::string_view(b);
  }
  // How a test shows a text that differs from the one expected.
  friend void PrintTo(const TerminalText& text, std::ostream* os) { *os << text.bytes_; }

 private:
  friend struct TextAssembly;
  explicit TerminalText(std::string bytes) : bytes_(std::move(bytes)) {}

  std::string bytes_;
};

// `outside` with its controls made visible.
TerminalText shown(std::string_view outside);

namespace detail {

// A format argument written as it is: a TerminalText's or a literal's bytes.
struct Verbatim {
  std::string_view text;
};
// A format argument from outside, escaped as it is written.
struct Escaped {
  std::string_view text;
};

template <class T>
inline constexpr bool kStringLike =
    std::is_convertible_v<const T&, std::string_view> && !std::is_same_v<T, std::nullptr_t>;

template <class T>
inline constexpr bool kNumber =
    std::is_arithmetic_v<T> && !std::is_same_v<T, char> && !std::is_same_v<T, char8_t>;

template <class T>
inline constexpr bool kNeverShown = false;

// Each argument of `format` as it is written: our own texts verbatim, every other string escaped,
// numbers as numbers. Anything else (a character, a record, an optional) is refused, so each
// caller says which text of it is shown.
template <class T>
auto shown_arg(const T& value) {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, TerminalText>) {
    return Verbatim{value.view()};
  } else if constexpr (std::is_same_v<U, Literal>) {
    return Verbatim{value.view()};
  } else if constexpr (kStringLike<U>) {
    return Escaped{std::string_view(value)};
  } else if constexpr (kNumber<U>) {
    return value;
  } else {
    static_assert(kNeverShown<U>, "only texts and numbers are shown; pick the text to show");
  }
}

template <class T>
using shown_arg_t = decltype(shown_arg(std::declval<const T&>()));

}  // namespace detail

// The one way a TerminalText is assembled from pieces; callers use `format` and `join` below.
struct TextAssembly {
  template <class... Args>
  static TerminalText format(fmt::format_string<detail::shown_arg_t<Args>...> pattern,
                             const Args&... args) {
    return TerminalText(fmt::format(pattern, detail::shown_arg(args)...));
  }
  static TerminalText join(std::span<const TerminalText> parts, Literal separator);
  static TerminalText as_typed(std::string_view users_words) {
    return TerminalText(std::string(users_words));
  }

 private:
  // Bytes the table renderer (table.h) laid out from TerminalTexts and literals alone.
  template <class Row>
  friend TerminalText render_rows(std::span<const Row> rows);
  friend TerminalText render_table(std::span<const Literal> headers,
                                   std::span<const TerminalText> cells);
  static TerminalText laid_out(std::string bytes) { return TerminalText(std::move(bytes)); }
};

// `pattern` (a literal) filled with `args`: TerminalTexts as they are, other strings escaped,
// numbers in their usual form.
template <class... Args>
TerminalText format(fmt::format_string<detail::shown_arg_t<Args>...> pattern, const Args&... args) {
  return TextAssembly::format(pattern, args...);
}

// The parts with `separator` between them.
inline TerminalText join(std::span<const TerminalText> parts, Literal separator) {
  return TextAssembly::join(parts, separator);
}

// The user's own words from the command line (a command for the remote host, say), shown as
// typed: what they chose to run is echoed as they wrote it. Never for service text.
inline TerminalText as_typed(std::string_view users_words) {
  return TextAssembly::as_typed(users_words);
}

// `text` between `colour` (one of cli/util/colours.h) and the reset sequence.
TerminalText paint(Literal colour, const TerminalText& text);

}  // namespace qcli::term

template <>
struct fmt::formatter<qcli::term::detail::Verbatim> : fmt::formatter<fmt::string_view> {
  template <class Context>
  auto format(const qcli::term::detail::Verbatim& v, Context& ctx) const {
    return fmt::formatter<fmt::string_view>::format(fmt::string_view(v.text.data(), v.text.size()),
                                                    ctx);
  }
};

template <>
struct fmt::formatter<qcli::term::detail::Escaped> : fmt::formatter<fmt::string_view> {
  template <class Context>
  auto format(const qcli::term::detail::Escaped& e, Context& ctx) const {
    if (!qcli::term::may_need_escape(e.text)) {
      return fmt::formatter<fmt::string_view>::format(
          fmt::string_view(e.text.data(), e.text.size()), ctx);
    }
    std::string escaped;
    qcli::term::append_escaped(escaped, e.text);
    return fmt::formatter<fmt::string_view>::format(fmt::string_view(escaped), ctx);
  }
};
