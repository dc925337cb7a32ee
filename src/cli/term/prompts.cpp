#include "cli/term/prompts.h"

#include <utility>

#include <boost/asio/this_coro.hpp>

#include "base/try.h"
#include "cli/term/prompt_models.h"
#include "cli/term/prompt_render.h"
#include "cli/term/prompt_terminal.h"
#include "cli/term/raw_mode.h"

namespace asio = boost::asio;

namespace qcli::term {
namespace {

// Draws the model and feeds it keys until it is answered or interrupted. A frame is drawn again
// when a batch of keys changed it, and whenever the terminal was resized.
asio::awaitable<PromptResult<void>> answer(PromptTerminal& terminal, PromptCanvas& canvas,
                                           PromptModel& model) {
  auto size = terminal.size();
  auto shown = model.frame(size.rows);
  QCLI_CO_TRY(terminal.write(canvas.draw(shown, size.columns)));
  while (true) {
    auto keys = co_await terminal.read_keys();
    QCLI_CO_TRY(keys);
    for (Key key : *keys) {
      const PromptStep step = model.press(key);
      if (step == PromptStep::Answered) co_return PromptResult<void>{};
      if (step == PromptStep::Interrupted) co_return std::unexpected(PromptError::Interrupted);
    }
    const bool resized = keys->empty();
    size = terminal.size();
    auto frame = model.frame(size.rows);
    if (frame == shown && !resized) continue;
    shown = std::move(frame);
    QCLI_CO_TRY(terminal.write(canvas.draw(shown, size.columns)));
  }
}

// Runs the model on the terminal `fd` in raw mode. On an answer the frame gives way to the
// model's answer line; otherwise it is erased. Either is written while the terminal is still raw,
// so its line end is exactly CR LF, and then the mode found is put back.
asio::awaitable<PromptResult<void>> run_prompt(int fd, PromptModel& model) {
  if (::isatty(fd) != 1) co_return std::unexpected(PromptError::NotATerminal);
  auto terminal = PromptTerminal::open(co_await asio::this_coro::executor, fd);
  QCLI_CO_TRY(terminal);
  auto raw = RawMode::enter(fd);
  if (!raw) co_return std::unexpected(PromptError::TerminalFailed);
  PromptCanvas canvas;
  auto result = co_await answer(*terminal, canvas, model);
  auto last = terminal->write(result ? canvas.finish(model.answer_line()) : canvas.abandon());
  const bool restored = !raw->restore();
  if (result && !(last && restored)) co_return std::unexpected(PromptError::TerminalFailed);
  co_return result;
}

std::vector<std::string> bytes_of(std::vector<TerminalText> texts) {
  std::vector<std::string> bytes;
  bytes.reserve(texts.size());
  for (TerminalText& text : texts) bytes.push_back(text.bytes());
  return bytes;
}

}  // namespace

asio::awaitable<PromptResult<std::size_t>> run_select_prompt(SelectPrompt prompt) {
  if (prompt.items.empty()) co_return std::unexpected(PromptError::NoItems);
  SelectModel model(prompt.prompt.bytes(), bytes_of(std::move(prompt.items)));
  QCLI_CO_TRY(co_await run_prompt(prompt.fd, model));
  co_return model.highlighted();
}

asio::awaitable<PromptResult<std::vector<std::size_t>>> run_multi_select_prompt(
    MultiSelectPrompt prompt) {
  if (prompt.items.empty()) co_return std::unexpected(PromptError::NoItems);
  MultiSelectModel model(prompt.prompt.bytes(), bytes_of(std::move(prompt.items)),
                         std::move(prompt.preselected));
  QCLI_CO_TRY(co_await run_prompt(prompt.fd, model));
  co_return model.chosen();
}

asio::awaitable<PromptResult<bool>> run_confirm_prompt(ConfirmPrompt prompt) {
  ConfirmModel model(prompt.prompt.bytes(), prompt.default_answer);
  QCLI_CO_TRY(co_await run_prompt(prompt.fd, model));
  co_return model.answer();
}

}  // namespace qcli::term
