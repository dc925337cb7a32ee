#pragma once
// How a lookup asks the user to pick one of several records: the command hands in a single-choice
// prompt, so the lookups stay apart from the terminal and can be driven by a script in tests.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "cli/api/join.h"
#include "cli/term/terminal_text.h"

namespace qcli::lookup {

// Shows `prompt` over `items` and yields the chosen position, or the prompt's failure.
using Chooser = std::function<boost::asio::awaitable<CommandResult<std::size_t>>(
    term::TerminalText prompt, std::vector<term::TerminalText> items)>;

// The chooser of a person at a terminal: the single-choice prompt on standard error.
Chooser terminal_chooser();

// Runs the chooser; any failure of it, or a position outside `items`, becomes the command error
// "Failed to get user selection" (the prompt's own error kept as its cause).
api::Task<std::size_t> choose_one(const Chooser& chooser, term::TerminalText prompt,
                                  std::vector<term::TerminalText> items);

}  // namespace qcli::lookup
