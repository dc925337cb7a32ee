// The command library's entry: builds the runtime, runs the command, and hands the outcome back
// through C types. Every exception ends here.

#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

#include <boost/system/system_error.hpp>

#include "cli/internal_fault.h"
#include "cli/process/os_error.h"
#include "cli/run_command.h"
#include "cli/runtime.h"
#include "cli/stage_two/abi.h"

namespace {

// What one call ends with: a status, or an error text that is a fault or the command's failure.
struct CommandReport {
  int status = 0;
  std::optional<std::string> error;
  bool fault = false;
};

boost::asio::awaitable<qcli::CommandResult<int>> run_future(std::vector<std::string> argv) {
  co_return co_await qcli::run_command(std::move(argv));
}

// The system's reason that the runtime could not be built: "Too many open files (os error 24)".
std::string runtime_failure(const boost::system::error_code& code) {
  if (code.category() != boost::system::system_category()) return code.message();
  return qcli::process::OsError{code.value()}.describe();
}

// The runtime is gone before the report is returned, whatever the command left behind.
CommandReport run_with_runtime(std::vector<std::string> argv) {
  std::optional<qcli::Runtime> runtime;
  try {
    runtime.emplace();
  } catch (const boost::system::system_error& e) {
    return CommandReport{.error = runtime_failure(e.code())};
  }
  std::exception_ptr fault;
  try {
    qcli::CommandResult<int> result = runtime->block_on(run_future(std::move(argv)));
    runtime.reset();
    if (!result) return CommandReport{.error = result.error().message()};
    return CommandReport{.status = *result};
  } catch (...) {
    fault = std::current_exception();
  }
  runtime.reset();
  return CommandReport{.error = qcli::report_fault(fault), .fault = true};
}

// A copy the caller releases with free(); null when memory ran out.
char* malloc_copy(const std::string& text) {
  auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void qcli_run_command(int argc,
                                                                        const char* const* argv,
                                                                        int* status, char** message,
                                                                        int* fault) noexcept {
  static_assert(std::is_same_v<decltype(&qcli_run_command), qcli::stage_two::RunCommand>);
  *status = 0;
  *message = nullptr;
  *fault = 0;
  try {
    CommandReport report = run_with_runtime(std::vector<std::string>(argv, argv + argc));
    *status = report.status;
    if (!report.error) return;
    *message = malloc_copy(*report.error);
    *fault = report.fault || *message == nullptr;
  } catch (...) {  // only std::bad_alloc can come this far
    *fault = 1;
  }
}
