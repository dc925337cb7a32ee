#pragma once
// What each kind of prompt shows and how it answers keys, apart from any terminal.
//
// A list taller than the terminal shows as many items as fit below the prompt line, scrolled so
// the highlighted item is always among them; on a terminal of one row only the highlighted item
// is shown.
//
// Keys, besides Ctrl+C and Escape (which interrupt every prompt):
//   lists:        Up / k and Down / j move the highlight, wrapping around at either end;
//                 Home and End jump to the first and the last item; Enter answers.
//   multi-select: Space chooses or unchooses the highlighted item.
//   yes/no:       y or Y answers yes, n or N no; Enter takes the default and does nothing
//                 without one.
// Any other key is ignored.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "cli/term/keys.h"

namespace qcli::term {

enum class PromptStep { Waiting, Answered, Interrupted };

// One prompt while it waits: the lines it shows now on a terminal of `rows` rows (0 when
// unknown), its answer to a key, and the one line left on the terminal once it is answered.
class PromptModel {
 public:
  virtual ~PromptModel() = default;
  virtual std::vector<std::string> frame(std::size_t rows) = 0;
  virtual PromptStep press(Key key) = 0;
  virtual std::string answer_line() const = 0;
};

// Single choice; the first item is highlighted at the start. `items` must not be empty.
class SelectModel : public PromptModel {
 public:
  SelectModel(std::string prompt, std::vector<std::string> items);
  std::vector<std::string> frame(std::size_t rows) override;
  PromptStep press(Key key) override;
  std::string answer_line() const override;
  std::size_t highlighted() const { return highlighted_; }

 protected:
  std::string prompt_;
  std::vector<std::string> items_;
  std::size_t highlighted_ = 0;

 private:
  virtual std::string item_line(std::size_t i) const;

  std::size_t top_ = 0;  // the first item shown
};

// Multiple choice; `chosen` holds the preselection, one flag per item (missing flags are false).
class MultiSelectModel : public SelectModel {
 public:
  MultiSelectModel(std::string prompt, std::vector<std::string> items, std::vector<bool> chosen);
  PromptStep press(Key key) override;
  std::string answer_line() const override;
  // The positions of the chosen items, ascending.
  std::vector<std::size_t> chosen() const;

 private:
  std::string item_line(std::size_t i) const override;

  std::vector<bool> chosen_;
};

class ConfirmModel : public PromptModel {
 public:
  ConfirmModel(std::string prompt, std::optional<bool> default_answer);
  std::vector<std::string> frame(std::size_t rows) override;
  PromptStep press(Key key) override;
  std::string answer_line() const override;
  bool answer() const { return answer_; }

 private:
  std::string prompt_;
  std::optional<bool> default_answer_;
  bool answer_ = false;
};

}  // namespace qcli::term
