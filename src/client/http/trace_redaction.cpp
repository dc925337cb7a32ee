/*
 * Rewrites a libcurl trace line by line so that credential header values become the mask, then
 * masks each listed secret over the whole result. redact_trace splits the text into lines,
 * append_line rewrites each line, and mask_secrets runs last over the joined output.
 */
#include "client/http/trace_redaction.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "client/errors/secret_masking.h"

namespace qcli::client::http {
namespace {

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

void append_line(std::string& out, std::string_view line) {
  static constexpr std::array<std::string_view, 2> kCredentialHeaders = {"authorization:",
                                                                         "proxy-authorization:"};
  for (auto name : kCredentialHeaders) {
    if (starts_with_ignoring_case(line, name)) {
      // Keeps the header name with its original case and drops the rest of the line. The line
      // ending is put back so that the next line stays separate.
      out.append(line.substr(0, name.size())).append(" ").append(kSecretMask);
      if (line.ends_with("\r\n"))
        out += "\r\n";
      else if (line.ends_with('\n'))
        out += '\n';
      return;
    }
  }
  out.append(line);
}

}  // namespace

std::string redact_trace(std::string_view text, const std::vector<std::string>& secrets) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    auto end = text.find('\n');
    // Each line keeps its '\n', and a last line without one runs to the end of the text. Every
    // pass therefore takes at least one byte, so the loop ends.
    auto line = text.substr(0, end == std::string_view::npos ? text.size() : end + 1);
    append_line(out, line);
    text.remove_prefix(line.size());
  }
  mask_secrets(out, secrets);
  return out;
}

}  // namespace qcli::client::http
