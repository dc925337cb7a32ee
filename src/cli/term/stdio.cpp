/*
 * Writes terminal texts and pretty JSON, each whole, to descriptors 1 and 2 through write_bytes.
 */
#include "cli/term/stdio.h"

#include "cli/term/byte_stream.h"

namespace qcli::term {

CommandResult<void> write_stdout(const TerminalText& text) {
  return write_bytes(1, text.view());
}

CommandResult<void> write_stderr(const TerminalText& text) {
  return write_bytes(2, text.view());
}

std::string pretty_json(const nlohmann::json& document) {
  // ensure_ascii off keeps UTF-8 as it is; the replace handler turns bad bytes into U+FFFD instead
  // of throwing.
  auto text = document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  text.push_back('\n');
  return text;
}

CommandResult<void> write_json_stdout(const nlohmann::json& document) {
  return write_bytes(1, pretty_json(document));
}

}  // namespace qcli::term
