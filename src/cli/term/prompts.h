#pragma once
// The interactive prompts of every command: single choice, multiple choice and yes/no, drawn on
// the terminal of standard error and answered with the keys listed in prompt_models.h.
//
//   Select project:              Select SSH key(s) to authorize:       Delete 3 bids? [y/N]
//   > alpha (proj_1)             > [x] laptop (ssh-ed25519)
//     beta (proj_2)                [ ] ci (ssh-rsa)
//
// Once answered, the frame is erased and one line stays: "Select project: alpha (proj_1)",
// "Select SSH key(s) to authorize: laptop (ssh-ed25519)" (the chosen items joined by ", "),
// "Delete 3 bids? no". The terminal is in raw mode while a prompt waits, so Ctrl+C is a key
// that interrupts the prompt, not a signal; its mode is put back on every way out, and by the
// cleanup registry when a signal ends the process meanwhile. The cursor is hidden while the
// prompt is drawn.
//
// The prompts are coroutines of the runtime's loop and never block it.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include <boost/asio/awaitable.hpp>

#include "cli/term/prompt_error.h"
#include "cli/term/terminal_text.h"

namespace qcli::term {

struct SelectPrompt {
  TerminalText prompt;
  std::vector<TerminalText> items;
  int fd = STDERR_FILENO;  // the terminal to draw on and read from
};

struct MultiSelectPrompt {
  TerminalText prompt;
  std::vector<TerminalText> items;
  std::vector<bool> preselected;  // one flag per item; missing flags are false
  int fd = STDERR_FILENO;
};

struct ConfirmPrompt {
  TerminalText prompt;
  std::optional<bool> default_answer;  // taken by Enter; without one Enter does nothing
  int fd = STDERR_FILENO;
};

// The position of the chosen item.
boost::asio::awaitable<PromptResult<std::size_t>> run_select_prompt(SelectPrompt prompt);

// The positions of the chosen items, ascending; possibly none.
boost::asio::awaitable<PromptResult<std::vector<std::size_t>>> run_multi_select_prompt(
    MultiSelectPrompt prompt);

boost::asio::awaitable<PromptResult<bool>> run_confirm_prompt(ConfirmPrompt prompt);

}  // namespace qcli::term
