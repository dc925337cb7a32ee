/*
 * Builds the terminal's chooser and the wrapper every lookup calls: choose_one runs any Chooser
 * and turns its failure, or an out-of-range answer, into a single command error.
 */
#include "cli/lookup/chooser.h"

#include <string_view>
#include <utility>

#include "cli/term/prompts.h"

namespace qcli::lookup {

Chooser terminal_chooser() {
  return [](term::TerminalText prompt,
            std::vector<term::TerminalText> items) -> api::Task<std::size_t> {
    // A named prompt: g++ 12 destroys a braced temporary in a co_await operand twice.
    term::SelectPrompt select{std::move(prompt), std::move(items)};
    auto chosen = co_await term::run_select_prompt(std::move(select));
    // A prompt failure becomes a command error carrying the prompt's own error text.
    if (!chosen) co_return command_error(std::string(term::prompt_error_text(chosen.error())));
    co_return *chosen;
  };
}

api::Task<std::size_t> choose_one(const Chooser& chooser, term::TerminalText prompt,
                                  std::vector<term::TerminalText> items) {
  constexpr const char* kFailed = "Failed to get user selection";
  // Counted before items is moved into the chooser, since the range check below needs it.
  const std::size_t count = items.size();
  auto chosen = co_await chooser(std::move(prompt), std::move(items));
  if (!chosen) co_return std::unexpected(std::move(chosen.error()).context(kFailed));
  // Catches a chooser, such as a test script, that answers past the end of the list.
  if (*chosen >= count) co_return command_error(kFailed);
  co_return *chosen;
}

}  // namespace qcli::lookup
