/*
 * Classifies the failure a libcurl callback caught, keeping only the first, and turns it into a
 * transport error's cause once the transfer has ended.
 */
#include "client/http/callback_failure.h"

#include <cstring>
#include <exception>
#include <new>

#include <fmt/format.h>

namespace qcli::client::http {

void CallbackFailure::record_current_exception() noexcept {
  if (kind_ != Kind::None) return;  // the first failure is the one that aborted the transfer
  try {
    // Rethrowing the active exception lets the catch clauses below tell its kind without
    // allocating.
    throw;
  } catch (const std::bad_alloc&) {
    kind_ = Kind::OutOfMemory;
  } catch (const std::exception& e) {
    kind_ = Kind::Exception;
    // At most 127 bytes are copied and the last byte stays zero, so what_ stays terminated.
    std::strncpy(what_, e.what(), sizeof what_ - 1);
  } catch (...) {
    kind_ = Kind::Exception;
  }
}

void CallbackFailure::record_body_too_large() noexcept {
  if (kind_ == Kind::None) kind_ = Kind::BodyTooLarge;
}

std::optional<std::string> CallbackFailure::cause() const {
  switch (kind_) {
    case Kind::None:
      return std::nullopt;
    case Kind::BodyTooLarge:
      // With 256 << 20 bytes, this reads "... limit of 256 MiB (268435456 bytes)".
      return fmt::format("response body larger than the limit of {} MiB ({} bytes)",
                         kMaxBodyBytes >> 20, kMaxBodyBytes);
    case Kind::OutOfMemory:
      return "out of memory while receiving the response";
    case Kind::Exception:
      return what_[0] == '\0'
                 ? std::string("internal failure while receiving the response")
                 : "internal failure while receiving the response: " + std::string(what_);
  }
  return std::nullopt;
}

}  // namespace qcli::client::http
