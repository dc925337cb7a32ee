#pragma once
// Why a prompt gave no answer. Callers turn every one into their own fixed message.

#include <expected>
#include <string_view>

namespace qcli::term {

enum class PromptError {
  NotATerminal,    // the prompt's descriptor (standard error) is not an interactive terminal
  TerminalFailed,  // its mode could not be set, or reading or writing it failed
  NoItems,         // a list prompt was given nothing to choose from
  Interrupted,     // Ctrl+C or Escape was pressed
};

template <class T>
using PromptResult = std::expected<T, PromptError>;

// A short text for diagnostics, e.g. "interrupted".
std::string_view prompt_error_text(PromptError error);

}  // namespace qcli::term
