#pragma once
// Passing a failure up: each step of a function that returns a `std::expected` reads as one line.
//
//   QCLI_CO_TRY(term::write_stdout(text));     // in a coroutine
//   auto bids = co_await api::find_bids(...);
//   QCLI_CO_TRY(bids);                          // then use *bids
//   QCLI_TRY(parse_header(line));              // in a plain function
//
// Macros, because only the function itself can return from itself: a helper function cannot end
// its caller. The argument is evaluated once; on failure its error is moved into the caller's
// result.

#include <expected>
#include <utility>

#define QCLI_TRY(...)                                               \
  do {                                                              \
    if (auto&& qcli_try_result_ = (__VA_ARGS__); !qcli_try_result_) \
      return std::unexpected(std::move(qcli_try_result_.error()));  \
  } while (false)

#define QCLI_CO_TRY(...)                                              \
  do {                                                                \
    if (auto&& qcli_try_result_ = (__VA_ARGS__); !qcli_try_result_)   \
      co_return std::unexpected(std::move(qcli_try_result_.error())); \
  } while (false)
