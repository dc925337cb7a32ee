#pragma once
// Where large response bodies are decoded. A command's requests and their coroutines all run on
// one event-loop thread, which keeps a chain of dependent requests free of thread hand-offs;
// reading a large JSON body is the one CPU-heavy step, so when the runtime has a worker pool it is
// done there, and concurrent large responses are read in parallel.

#include <cstddef>
#include <optional>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/execution_context.hpp>

namespace qcli::client::http {

// Bodies at least this large are decoded on the pool: reading 64 KiB takes far longer than the two
// thread hand-offs it costs.
inline constexpr std::size_t kOffloadedBodyBytes = 64 * 1024;

// Makes `pool` the decoding executor of the event loop `loop`. Set before any request runs.
void offload_decoding_to(boost::asio::execution_context& loop,
                         const boost::asio::any_io_executor& pool);

// The decoding executor of `loop`, if one was set.
std::optional<boost::asio::any_io_executor> decoding_executor(boost::asio::execution_context& loop);

}  // namespace qcli::client::http
