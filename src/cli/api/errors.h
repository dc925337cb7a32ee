#pragma once
// How failures of the service and of other facilities become command errors.

#include <string>
#include <utility>

#include "cli/util/command_error.h"
#include "client/errors/api_error.h"

namespace qcli::api {

// The whole message is the client error's diagnostic rendering, nothing added.
template <class E>
CommandError map_api_error(client::ApiError<E> error) {
  return CommandError(client::client_error_text(error));
}

// A fixed message over the underlying failure's own text, which becomes the cause.
inline CommandError wrap_error_context(std::string cause, std::string message) {
  return CommandError(std::move(cause)).context(std::move(message));
}

}  // namespace qcli::api
