#pragma once
// What the lookup tests share: records made from the end-to-end default fixture, a scripted
// chooser that records what it was shown, and one lookup run against the fake service with
// standard output captured.

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "../api/fake_service.h"
#include "base/log.h"
#include "base/try.h"
#include "cli/api/settings.h"
#include "cli/lookup/chooser.h"
#include "cli/runtime.h"

namespace qcli::lookup::testing {

using nlohmann::json;
using qcli::testing::FakeService;

// The first record of `kind` ("projects", "bids", ...) of the default fixture with `fields` set.
inline json record(const std::string& kind, const json& fields) {
  static const json fixture =
      json::parse(std::ifstream(std::string(QCLI_E2E_DIR) + "/fixtures/default.json"));
  json made = fixture.at(kind).at(0);
  made.update(fields);
  return made;
}

// Answers every prompt with `answer` and keeps each prompt and its items.
struct ScriptedChooser {
  struct Shown {
    std::string prompt;
    std::vector<std::string> items;
    bool operator==(const Shown&) const = default;
    friend void PrintTo(const Shown& entry, std::ostream* out) {
      *out << '"' << entry.prompt << "\" over";
      for (const auto& item : entry.items) *out << " \"" << item << '"';
    }
  };
  CommandResult<std::size_t> answer = 0;
  std::vector<Shown> shown;

  Chooser chooser() {
    return [this](term::TerminalText prompt, std::vector<term::TerminalText> items)
               -> boost::asio::awaitable<CommandResult<std::size_t>> {
      std::vector<std::string> lines;
      for (const auto& item : items) lines.push_back(item.bytes());
      shown.push_back({prompt.bytes(), std::move(lines)});
      co_return answer;
    };
  }
};

template <class T>
struct Outcome {
  CommandResult<T> result;
  std::string printed;  // everything written to file descriptor 1
};

// Runs `lookup` with the settings of the fake service, as a command would, with descriptor 1
// redirected to a file for the while.
template <class T>
Outcome<T> run_lookup(const FakeService& fake,
                      std::function<api::Task<T>(client::ApiSettings)> lookup) {
  ::setenv("QUARN_API_URL", fake.url().c_str(), 1);
  ::setenv("QUARN_API_KEY", "test-api-key", 1);
  char path[] = "/tmp/qcli-stdout-XXXXXX";
  const int capture = ::mkstemp(path);
  const int saved = ::dup(1);
  ::dup2(capture, 1);
  std::optional<CommandResult<T>> result;
  {
    Runtime runtime;
    start_workers(runtime.context());
    result.emplace(runtime.block_on([&]() -> api::Task<T> {
      auto settings = co_await api::build_api_config();
      QCLI_CO_TRY(settings);
      co_return co_await lookup(std::move(*settings));
    }()));
  }
  ::dup2(saved, 1);
  ::close(saved);
  ::close(capture);
  std::ifstream file(path, std::ios::binary);
  std::string printed{std::istreambuf_iterator<char>(file), {}};
  ::unlink(path);
  ::unsetenv("QUARN_API_URL");
  ::unsetenv("QUARN_API_KEY");
  return {std::move(*result), std::move(printed)};
}

// Makes the fake answer requests to `path` (with `query`, when given) with a plain-text failure;
// returns the message users see for it.
inline std::string fail_requests(FakeService& fake, const std::string& path, int status,
                                 const std::string& body, const json& query = json::object()) {
  json rule = {{"path", path}, {"status", status}, {"content_type", "text/plain"}, {"body", body}};
  if (!query.empty()) rule["query"] = query;
  fake.inject(rule);
  return "ResponseError(ResponseContent { status: " + std::to_string(status) + ", content: \"" +
         body + "\", entity: None })";
}

// Keeps the labels of the timing records offered while it lives ("GET /v2/projects", without
// " took {elapsed}").
class TimedLabels {
 public:
  TimedLabels() {
    log::set_sink([this](const log::Record& r) { keep(r); }, log::Level::Debug);
  }
  ~TimedLabels() { log::set_sink({}, log::Level::Off); }
  std::vector<std::string> labels() {
    std::lock_guard lock(mutex_);
    return labels_;
  }

 private:
  void keep(const log::Record& record) {
    if (record.target != "_qcli::api") return;
    const auto took = record.message.find(" took ");
    std::lock_guard lock(mutex_);
    labels_.emplace_back(record.message.substr(0, took));
  }
  std::mutex mutex_;
  std::vector<std::string> labels_;
};

// The paths of the API requests the fake has seen, with their raw queries.
inline std::vector<std::string> requests(FakeService& fake) {
  std::vector<std::string> out;
  for (const auto& request : fake.log()) {
    std::string line = request["path"];
    if (const std::string query = request.value("raw_query", ""); !query.empty())
      line += "?" + query;
    out.push_back(std::move(line));
  }
  return out;
}

}  // namespace qcli::lookup::testing
