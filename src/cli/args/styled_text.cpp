/*
 * Wraps spans of text in a style's start sequence followed by a reset, and strips such sequences
 * back out byte by byte for plain output.
 */
#include "cli/args/styled_text.h"

namespace qcli::args {

namespace {

constexpr std::string_view kReset = "\x1b[0m";

std::string_view style_prefix(Style style) {
  switch (style) {
    case Style::Header:
      return "\x1b[1m\x1b[4m";
    case Style::Literal:
      return "\x1b[1m";
    case Style::Error:
      return "\x1b[1m\x1b[31m";
    case Style::Valid:
      return "\x1b[32m";
    case Style::Invalid:
      return "\x1b[33m";
  }
  return {};
}

constexpr char kEscape = '\x1b';

// A CSI sequence ends at its first byte in this range after the "[".
bool is_csi_final_byte(char c) {
  return c >= 0x40 && c <= 0x7e;
}

}  // namespace

StyledText& StyledText::styled(Style style, std::string_view text) {
  text_ += style_prefix(style);
  text_ += text;
  text_ += kReset;
  return *this;
}

std::string strip_escapes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != kEscape) {
      out += text[i++];
      continue;
    }
    ++i;
    // A lone escape at the very end is dropped.
    if (i >= text.size()) break;
    if (text[i] != '[') {
      ++i;  // a two-byte escape
      continue;
    }
    ++i;
    while (i < text.size() && !is_csi_final_byte(text[i])) ++i;
    // An unterminated CSI sequence swallows the rest of the text.
    if (i < text.size()) ++i;
  }
  return out;
}

}  // namespace qcli::args
