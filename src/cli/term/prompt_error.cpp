/*
 * Maps each prompt failure to a short lowercase phrase for diagnostics.
 */
#include "cli/term/prompt_error.h"

namespace qcli::term {

std::string_view prompt_error_text(PromptError error) {
  switch (error) {
    case PromptError::NotATerminal:
      return "not a terminal";
    case PromptError::TerminalFailed:
      return "the terminal failed";
    case PromptError::NoItems:
      return "nothing to choose from";
    case PromptError::Interrupted:
      return "interrupted";
  }
  // Reached only for a value outside the four enumerators, such as one cast from an integer.
  return "unknown prompt error";
}

}  // namespace qcli::term
