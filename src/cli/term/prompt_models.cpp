/*
 * Prompt models as pure state machines: the caller draws frame(rows), feeds each key to press, and
 * shows answer_line once it returns Answered. MultiSelectModel reuses SelectModel's movement and
 * scrolling through the virtual item_line and adds one flag per item, toggled by Space.
 */
#include "cli/term/prompt_models.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace qcli::term {
namespace {

bool interrupts(Key key) {
  return key.kind == KeyKind::Interrupt || key.kind == KeyKind::Escape;
}

// Matches the letter in either case, so 'k' also matches 'K'; `lower` must be a lowercase ASCII
// letter.
bool is_char(Key key, char lower) {
  return key.kind == KeyKind::Char && (key.ch == lower || key.ch == lower - 'a' + 'A');
}

}  // namespace

SelectModel::SelectModel(std::string prompt, std::vector<std::string> items)
    : prompt_(std::move(prompt)), items_(std::move(items)) {}

// Scrolls no further than needed to keep the highlighted item in view. A terminal of one row
// shows the highlighted item alone, without the prompt line.
std::vector<std::string> SelectModel::frame(std::size_t rows) {
  if (rows == 1) return {item_line(highlighted_)};
  // rows - 1 leaves room for the prompt line; 0 rows means unknown, so every item is shown. E.g.
  // 10 items on 4 rows show 3.
  const std::size_t shown = rows == 0 ? items_.size() : std::min(items_.size(), rows - 1);
  if (highlighted_ < top_) top_ = highlighted_;
  // Scrolls down just far enough: highlight 7 with 3 shown puts top_ at 5, showing items 5, 6 and
  // 7.
  if (highlighted_ >= top_ + shown) top_ = highlighted_ + 1 - shown;
  // When the terminal grows, pulls top_ back so the window ends at the last item rather than past
  // it.
  top_ = std::min(top_, items_.size() - shown);
  std::vector<std::string> lines{prompt_ + ":"};
  for (std::size_t i = top_; i < top_ + shown; ++i) lines.push_back(item_line(i));
  return lines;
}

std::string SelectModel::item_line(std::size_t i) const {
  return (i == highlighted_ ? "> " : "  ") + items_[i];
}

PromptStep SelectModel::press(Key key) {
  if (interrupts(key)) return PromptStep::Interrupted;
  // items_ is not empty (a precondition), so last is a valid index.
  const std::size_t last = items_.size() - 1;
  if (key.kind == KeyKind::Up || is_char(key, 'k'))
    highlighted_ = highlighted_ == 0 ? last : highlighted_ - 1;
  else if (key.kind == KeyKind::Down || is_char(key, 'j'))
    highlighted_ = highlighted_ == last ? 0 : highlighted_ + 1;
  else if (key.kind == KeyKind::Home)
    highlighted_ = 0;
  else if (key.kind == KeyKind::End)
    highlighted_ = last;
  else if (key.kind == KeyKind::Enter)
    return PromptStep::Answered;
  return PromptStep::Waiting;
}

std::string SelectModel::answer_line() const {
  return fmt::format("{}: {}", prompt_, items_[highlighted_]);
}

MultiSelectModel::MultiSelectModel(std::string prompt, std::vector<std::string> items,
                                   std::vector<bool> chosen)
    : SelectModel(std::move(prompt), std::move(items)), chosen_(std::move(chosen)) {
  // Pads missing flags with false and cuts extra ones, so chosen_ matches items_ one to one.
  chosen_.resize(items_.size(), false);
}

std::string MultiSelectModel::item_line(std::size_t i) const {
  return fmt::format("{} {} {}", i == highlighted_ ? ">" : " ", chosen_[i] ? "[x]" : "[ ]",
                     items_[i]);
}

PromptStep MultiSelectModel::press(Key key) {
  // Handled before the base class, which would ignore Space; every other key moves, answers or
  // interrupts as in a single select.
  if (key.kind == KeyKind::Space) {
    chosen_[highlighted_] = !chosen_[highlighted_];
    return PromptStep::Waiting;
  }
  return SelectModel::press(key);
}

std::vector<std::size_t> MultiSelectModel::chosen() const {
  std::vector<std::size_t> positions;
  for (std::size_t i = 0; i < chosen_.size(); ++i)
    if (chosen_[i]) positions.push_back(i);
  return positions;
}

std::string MultiSelectModel::answer_line() const {
  std::vector<std::string_view> names;
  for (std::size_t i : chosen()) names.push_back(items_[i]);
  return fmt::format("{}: {}", prompt_, fmt::join(names, ", "));
}

ConfirmModel::ConfirmModel(std::string prompt, std::optional<bool> default_answer)
    : prompt_(std::move(prompt)), default_answer_(default_answer) {}

std::vector<std::string> ConfirmModel::frame(std::size_t) {
  // The capital letter marks the default that Enter takes.
  const char* choices = !default_answer_ ? "[y/n] " : *default_answer_ ? "[Y/n] " : "[y/N] ";
  return {fmt::format("{} {}", prompt_, choices)};
}

PromptStep ConfirmModel::press(Key key) {
  if (interrupts(key)) return PromptStep::Interrupted;
  if (is_char(key, 'y') || is_char(key, 'n')) {
    answer_ = is_char(key, 'y');
    return PromptStep::Answered;
  }
  if (key.kind == KeyKind::Enter && default_answer_) {
    answer_ = *default_answer_;
    return PromptStep::Answered;
  }
  return PromptStep::Waiting;
}

std::string ConfirmModel::answer_line() const {
  // answer_ stays false until a key answers, so this is meaningful only after Answered.
  return fmt::format("{} {}", prompt_, answer_ ? "yes" : "no");
}

}  // namespace qcli::term
