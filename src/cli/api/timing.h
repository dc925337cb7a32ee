#pragma once
// Debug records timing each successful service request, offered under the target "_qcli::api".

#include <chrono>
#include <string>

#include "base/log.h"

namespace qcli::api {

inline constexpr const char* kApiLogTarget = "_qcli::api";

// A duration with two decimals in the largest unit that fits: "1.25s", "340.07ms", "12.00µs",
// "5.00ns".
std::string format_elapsed(std::chrono::nanoseconds elapsed);

// Notes the start of one request; `finish` offers "{label} took {elapsed}" when debug records
// are admitted. The label is built only then.
class RequestTimer {
 public:
  RequestTimer() : start_(std::chrono::steady_clock::now()) {}

  template <class MakeLabel>
  void finish(MakeLabel&& make_label) const {
    if (!log::enabled(log::Level::Debug)) return;
    auto elapsed = std::chrono::steady_clock::now() - start_;
    emit(make_label(), elapsed);
  }

 private:
  static void emit(const std::string& label, std::chrono::nanoseconds elapsed);
  std::chrono::steady_clock::time_point start_;
};

}  // namespace qcli::api
