#include "fake_service.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <curl/curl.h>
#include <gtest/gtest.h>

extern char** environ;

namespace qcli::testing {
namespace {

std::string read_line(int fd) {
  std::string line;
  char c;
  while (::read(fd, &c, 1) == 1 && c != '\n') line.push_back(c);
  return line;
}

size_t collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

}  // namespace

FakeService::FakeService(const nlohmann::json& fixture, int page_size, const std::string& api_key) {
  char path[] = "/tmp/qcli-fixture-XXXXXX";
  int fd = ::mkstemp(path);
  if (fd < 0) throw std::runtime_error("mkstemp");
  ::close(fd);
  fixture_path_ = path;
  std::ofstream(fixture_path_) << fixture.dump();

  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  posix_spawn_file_actions_addchdir_np(&actions, QCLI_E2E_DIR);
  std::string size = std::to_string(page_size);
  std::vector<std::string> words = {
      QCLI_TEST_PYTHON, "-m", "fake_service", "--fixture", fixture_path_, "--port", "0",
      "--page-size",    size, "--api-key",    api_key};
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  int rc = ::posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  if (rc != 0) throw std::runtime_error("cannot start the fake service");
  url_ = read_line(pipe_fds[0]);
  ::close(pipe_fds[0]);
  if (url_.rfind("http", 0) != 0) throw std::runtime_error("the fake service printed no URL");
}

FakeService::~FakeService() {
  if (pid_ > 0) {
    try {
      if (auto problems = control("GET", "/_fake/problems"); !problems.empty())
        ADD_FAILURE() << "the fake service saw what the test did not mean: " << problems.dump(2);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "the fake service did not report its problems: " << e.what();
    }
    ::kill(pid_, SIGTERM);
    int status;
    ::waitpid(pid_, &status, 0);
  }
  ::unlink(fixture_path_.c_str());
}

nlohmann::json FakeService::control(const std::string& method, const std::string& path,
                                    const std::string& body) {
  CURL* curl = curl_easy_init();
  std::string response;
  std::string url = url_ + path;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  if (method == "POST") curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response);
  CURLcode rc = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  if (rc != CURLE_OK) throw std::runtime_error("control request failed");
  return response.empty() ? nlohmann::json() : nlohmann::json::parse(response);
}

nlohmann::json FakeService::log() {
  return control("GET", "/_fake/log");
}
void FakeService::inject(const nlohmann::json& rule) {
  control("POST", "/_fake/inject", rule.dump());
}
void FakeService::schedule(const nlohmann::json& change) {
  control("POST", "/_fake/schedule", change.dump());
}
int FakeService::connections() {
  return control("GET", "/_fake/connections")["count"].get<int>();
}
std::size_t FakeService::aborted() {
  return control("GET", "/_fake/connections")["aborted"].size();
}

nlohmann::json FakeService::take_problems() {
  auto problems = control("GET", "/_fake/problems");
  control("POST", "/_fake/forget-problems");
  return problems;
}

}  // namespace qcli::testing
