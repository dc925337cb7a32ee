/*
 * Starts the fake REST service as a child process, reads the URL it prints on its first stdout
 * line, and keeps the write end of its stdin pipe as a lifeline. control() sends one libcurl
 * request per call to the service's /_fake endpoints and parses the reply as JSON; the public
 * methods are thin wrappers over it and need the URL the constructor read. The destructor first
 * asks for problems and turns any into a test failure, then terminates and reaps the child, closes
 * the lifeline and deletes the fixture file.
 */
#include "fake_service.h"

#include <fcntl.h>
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

// Reads one byte at a time up to a newline, which is not kept, or up to end of file or a read
// error. In those cases it returns what it has so far, possibly empty, and the constructor's
// "http" check rejects that.
std::string read_line(int fd) {
  std::string line;
  char c;
  while (::read(fd, &c, 1) == 1 && c != '\n') line.push_back(c);
  return line;
}

bool close_on_exec_pipe(int fds[2]) {
  if (::pipe(fds) != 0) return false;
  ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
  return true;
}

// libcurl write callback. Returning size * count tells libcurl that every byte was taken; any
// other value would abort the transfer with a write error.
size_t collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

}  // namespace

FakeService::FakeService(const nlohmann::json& fixture, int page_size, const std::string& api_key) {
  // mkstemp replaces the six X's in place and creates the file. The descriptor is closed because
  // the fixture is then written through ofstream by name.
  char path[] = "/tmp/qcli-fixture-XXXXXX";
  int fd = ::mkstemp(path);
  if (fd < 0) throw std::runtime_error("mkstemp");
  ::close(fd);
  fixture_path_ = path;
  std::ofstream(fixture_path_) << fixture.dump();

  // stdout brings the URL; stdin is the lifeline: this process holds its other end, so the fake
  // stops when the test process dies without stopping it. Both pipes are close-on-exec here so
  // that no other child of the test inherits them.
  int url_pipe[2];
  int life_pipe[2];
  if (!close_on_exec_pipe(url_pipe) || !close_on_exec_pipe(life_pipe))
    throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // These actions run in the child. dup2 clears close-on-exec on the new descriptors, so only
  // stdout and stdin survive exec, not the pipe ends themselves.
  posix_spawn_file_actions_adddup2(&actions, url_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, life_pipe[0], 0);
  // The child starts in the e2e directory so that "-m fake_service" finds the module there.
  posix_spawn_file_actions_addchdir_np(&actions, QCLI_E2E_DIR);
  std::string size = std::to_string(page_size);
  // Port 0 lets the OS choose a free port, which is why the URL is read back from stdout.
  std::vector<std::string> words = {QCLI_TEST_PYTHON,
                                    "-m",
                                    "fake_service",
                                    "--fixture",
                                    fixture_path_,
                                    "--port",
                                    "0",
                                    "--page-size",
                                    size,
                                    "--api-key",
                                    api_key,
                                    "--stop-when-stdin-closes"};
  std::vector<char*> argv;
  // argv points into the strings of `words`, so `words` must stay alive until posix_spawnp
  // returns.
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  int rc = ::posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(url_pipe[1]);
  ::close(life_pipe[0]);
  // The parent's copies of the child's ends have just been closed, so read_line sees end of file
  // if the child exits without printing.
  lifeline_ = life_pipe[1];
  if (rc != 0) throw std::runtime_error("cannot start the fake service");
  url_ = read_line(url_pipe[0]);
  ::close(url_pipe[0]);
  // rfind with position 0 is a prefix test: the line must start with "http".
  if (url_.rfind("http", 0) != 0) throw std::runtime_error("the fake service printed no URL");
}

FakeService::~FakeService() {
  if (pid_ > 0) {
    try {
      // The problems are fetched before SIGTERM, while the service can still answer. A null reply
      // from an empty body also counts as none.
      if (auto problems = control("GET", "/_fake/problems"); !problems.empty())
        ADD_FAILURE() << "the fake service saw what the test did not mean: " << problems.dump(2);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "the fake service did not report its problems: " << e.what();
    }
    ::kill(pid_, SIGTERM);
    int status;
    ::waitpid(pid_, &status, 0);
  }
  if (lifeline_ >= 0) ::close(lifeline_);
  ::unlink(fixture_path_.c_str());
}

nlohmann::json FakeService::control(const std::string& method, const std::string& path,
                                    const std::string& body) {
  CURL* curl = curl_easy_init();
  std::string response;
  std::string url = url_ + path;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  // CURLOPT_POSTFIELDS does not copy the body, so `body` must outlive curl_easy_perform, which
  // holds here.
  if (method == "POST") curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response);
  CURLcode rc = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  if (rc != CURLE_OK) throw std::runtime_error("control request failed");
  // A non-JSON reply makes parse throw.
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
  // Counts the entries of the "aborted" array, not a number the service reports.
  return control("GET", "/_fake/connections")["aborted"].size();
}

nlohmann::json FakeService::take_problems() {
  auto problems = control("GET", "/_fake/problems");
  // Forgetting the problems keeps the destructor's check from failing a test that caused them on
  // purpose.
  control("POST", "/_fake/forget-problems");
  return problems;
}

}  // namespace qcli::testing
