#pragma once
// Independent jobs that may run at once. Code that splits its work (a large document read or
// written in parts) takes a `Spread` and stays unaware of threads; the command layer hands it one
// backed by the worker pool, tests and small inputs the one that runs the jobs in turn.

#include <cstddef>
#include <functional>

namespace qcli::base {

using SpreadJob = std::function<void(std::size_t)>;

// Runs job(0) .. job(count - 1), each once, and returns when all have ended. The job must not
// throw.
using Spread = std::function<void(std::size_t count, const SpreadJob& job)>;

// One after the other on the calling thread.
void run_in_turn(std::size_t count, const SpreadJob& job);

// `workers` threads of a pool that `post` starts work on, the calling thread taking jobs too, so
// that the spread ends even when every pool thread is busy (or is the caller).
Spread spread_over(std::function<void(std::function<void()>)> post, std::size_t workers);

}  // namespace qcli::base
