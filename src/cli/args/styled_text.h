#pragma once
// Text with ANSI style spans, as help and usage errors are built; the plain form drops every
// escape sequence.

#include <cstddef>
#include <string>
#include <string_view>

namespace qcli::args {

enum class Style {
  Header,   // section headings and "Usage:": bold, underlined
  Literal,  // names the user types: bold
  Error,    // "error:": bold red
  Valid,    // suggestions, tips and accepted values: green
  Invalid,  // the word or value that was refused: yellow
};

class StyledText {
 public:
  StyledText& plain(std::string_view text) {
    text_ += text;
    return *this;
  }
  StyledText& styled(Style style, std::string_view text);
  StyledText& spaces(std::size_t count) {
    text_.append(count, ' ');
    return *this;
  }
  StyledText& append(const StyledText& other) {
    text_ += other.text_;
    return *this;
  }

  const std::string& str() const { return text_; }
  std::string take() && { return std::move(text_); }

 private:
  std::string text_;
};

// `text` without its escape sequences (CSI sequences and two-byte escapes).
std::string strip_escapes(std::string_view text);

}  // namespace qcli::args
