#include "cli/api/offload.h"

#include <algorithm>
#include <thread>
#include <utility>

#include <boost/asio/post.hpp>

namespace qcli::api {

base::Spread worker_spread(const boost::asio::any_io_executor& executor) {
  auto pool = client::http::decoding_executor(
      boost::asio::query(executor, boost::asio::execution::context));
  if (!pool) return base::run_in_turn;
  auto post = [pool = *pool](std::function<void()> task) {
    boost::asio::post(pool, std::move(task));
  };
  return base::spread_over(std::move(post), std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace qcli::api
