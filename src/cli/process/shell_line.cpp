#include "cli/process/shell_line.h"

#include <algorithm>

namespace qcli::process {
namespace {

bool plain(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("@%+=:,./-_").find(c) != std::string_view::npos;
}

// zsh replaces a word that begins with "=" by the path of the command it names ("=ls" runs
// /usr/bin/ls; "==" fails), and with its option MAGIC_EQUAL_SUBST does the same to the "=" that
// opens a value or a colon-separated part of one ("a==ls", "a=b:=ls").
bool zsh_would_expand(std::string_view word) {
  return word.starts_with('=') || word.find("==") != std::string_view::npos ||
         word.find(":=") != std::string_view::npos;
}

bool stays_bare(std::string_view word) {
  return !word.empty() && std::ranges::all_of(word, plain) && !zsh_would_expand(word);
}

}  // namespace

std::string shell_word(std::string_view word) {
  if (stays_bare(word)) return std::string(word);
  std::string quoted = "'";
  for (char c : word) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  quoted += '\'';
  return quoted;
}

std::string shell_line(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) {
    if (!line.empty()) line += ' ';
    line += shell_word(word);
  }
  return line;
}

}  // namespace qcli::process
