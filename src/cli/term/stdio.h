#pragma once
// Output to the C-level standard streams (file descriptors 1 and 2): TerminalTexts, whose outside
// texts are escaped, and --json documents, escaped by JSON's own rules. Callers write whole lines;
// nothing is buffered in between, so nothing is lost when the process is replaced or ended. A
// failed write is a command error (see byte_stream.h).

#include <string>

#include <nlohmann/json.hpp>

#include "cli/term/terminal_text.h"
#include "cli/util/command_error.h"

namespace qcli::term {

CommandResult<void> write_stdout(const TerminalText& text);
CommandResult<void> write_stderr(const TerminalText& text);

// Two-space indentation, object keys in ascending byte order, a line feed at the end. Never
// throws: a text that is not valid UTF-8 has its bad bytes written as U+FFFD.
std::string pretty_json(const nlohmann::json& document);

// The document in the form of pretty_json on standard output.
CommandResult<void> write_json_stdout(const nlohmann::json& document);

}  // namespace qcli::term
