#include "cli/stage_two/loader.h"

#include <dlfcn.h>

#include <optional>
#include <string>
#include <string_view>

#include "base/dynamic_library.h"

// The build gives the library's file name; it lies beside the module.
#ifndef QCLI_COMMAND_LIBRARY_FILE
#error "QCLI_COMMAND_LIBRARY_FILE must name the command library's file"
#endif

namespace qcli::stage_two {
namespace {

constexpr const char* kWhat = "the Quarn CLI's command library";

struct Library {
  RunCommand run = nullptr;
  std::string failure;  // empty once the entry is bound
};

// The directory of the file this code is part of: the module's, the only one it is linked into.
std::optional<std::string> own_directory() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<const void*>(&own_directory), &info) == 0 ||
      info.dli_fname == nullptr) {
    return std::nullopt;
  }
  std::string_view path = info.dli_fname;
  std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? "." : path.substr(0, slash));
}

Library load() {
  Library library;
  std::optional<std::string> directory = own_directory();
  if (!directory) {
    library.failure = std::string(kWhat) + " could not be found: the module's own path is unknown";
    return library;
  }
  std::string path = *directory + "/" + QCLI_COMMAND_LIBRARY_FILE;
  if (void* handle = base::open_library(path.c_str(), kWhat, library.failure)) {
    base::bind_function(handle, kRunCommandName, kWhat, library.run, library.failure);
  }
  return library;
}

}  // namespace

std::expected<RunCommand, std::string> run_command_entry() {
  const Library& library = base::loaded_once(&load);
  if (!library.failure.empty()) return std::unexpected(library.failure);
  return library.run;
}

}  // namespace qcli::stage_two
