#pragma once
// Starts the fake REST service (tests/e2e/fake_service) as a child process for a test and talks to
// its control API. The service is real: requests cross a loopback socket. When it stops, the test
// fails if the fake saw a request no route serves, raised itself, or held an injection that never
// matched.

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace qcli::testing {

class FakeService {
 public:
  // `fixture` is a JSON document written to a temporary file; `page_size` 0 means no paging.
  explicit FakeService(const nlohmann::json& fixture, int page_size = 0,
                       const std::string& api_key = "test-api-key");
  ~FakeService();
  FakeService(const FakeService&) = delete;
  FakeService& operator=(const FakeService&) = delete;

  const std::string& url() const { return url_; }
  nlohmann::json log();                     // the API requests so far
  void inject(const nlohmann::json& rule);  // POST /_fake/inject
  // POST /_fake/schedule: {"path", "method", "after", "collection", "record"}, a change of state
  // made just before the request that follows `after` matching ones.
  void schedule(const nlohmann::json& change);
  int connections();  // TCP connections that carried API requests
  // API requests whose client closed the connection while their answer was held back.
  std::size_t aborted();
  nlohmann::json take_problems();  // for a test that causes them on purpose

 private:
  nlohmann::json control(const std::string& method, const std::string& path,
                         const std::string& body = "");
  int pid_ = -1;
  int lifeline_ = -1;  // the write end of the fake's stdin
  std::string url_;
  std::string fixture_path_;
};

}  // namespace qcli::testing
