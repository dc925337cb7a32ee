#pragma once
// The one error type of the command layer: an outermost message over an optional chain of causes.

#include <expected>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qcli {

class CommandError {
 public:
  explicit CommandError(std::string message) : message_(std::move(message)) {}

  // Wraps this error under a context message, which becomes the outermost message.
  CommandError context(std::string message) && {
    CommandError outer(std::move(message));
    outer.cause_ = std::make_shared<const CommandError>(std::move(*this));
    return outer;
  }

  const std::string& message() const { return message_; }
  const CommandError* cause() const { return cause_.get(); }

  // Every message from the outermost down, for diagnostics and tests.
  std::vector<std::string> chain() const {
    std::vector<std::string> out;
    for (const CommandError* e = this; e != nullptr; e = e->cause()) out.push_back(e->message());
    return out;
  }

 private:
  std::string message_;
  std::shared_ptr<const CommandError> cause_;
};

template <class T>
using CommandResult = std::expected<T, CommandError>;

inline std::unexpected<CommandError> command_error(std::string message) {
  return std::unexpected(CommandError(std::move(message)));
}

}  // namespace qcli
