#pragma once
// What went wrong inside one of our libcurl callbacks. No C++ exception may cross libcurl's C
// frames, so each callback catches everything, records it here without allocating (an
// out-of-memory failure must be recordable too), and makes libcurl abort the transfer; the
// transfer's error is written once libcurl has returned.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace qcli::client::http {

// Largest response body kept: far above any real page, low enough that an endless answer ends long
// before memory does.
inline constexpr std::size_t kMaxBodyBytes = std::size_t{256} << 20;

class CallbackFailure {
 public:
  // Records the exception being handled; call only inside a catch block.
  void record_current_exception() noexcept;
  void record_body_too_large() noexcept;

  explicit operator bool() const noexcept { return kind_ != Kind::None; }
  bool body_too_large() const noexcept { return kind_ == Kind::BodyTooLarge; }
  // The failure's account for a transport error; nothing when no failure was recorded.
  std::optional<std::string> cause() const;

 private:
  enum class Kind : std::uint8_t { None, BodyTooLarge, OutOfMemory, Exception };
  Kind kind_ = Kind::None;
  char what_[128] = {};  // the exception's own text, cut short
};

}  // namespace qcli::client::http
