#pragma once
// Shared libraries opened on first use rather than at module load, and their functions bound by
// name. Each user keeps what it bound and a failure text, empty while all is well; the failure
// keeps the dynamic loader's own reason, the one thing that tells a user what is missing.

#include <dlfcn.h>

#include <mutex>
#include <string>

namespace qcli::base {

// Opens `path` privately, resolving every symbol now; on failure sets `failure` to
// "{what} could not be loaded: {reason}".
inline void* open_library(const char* path, const char* what, std::string& failure) {
  void* library = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = ::dlerror();
    failure = std::string(what) + " could not be loaded: " + (why ? why : path);
  }
  return library;
}

// Binds `slot` to the function `name`; the first missing one sets "{what} lacks {name}".
template <class F>
bool bind_function(void* library, const char* name, const char* what, F& slot,
                   std::string& failure) {
  slot = reinterpret_cast<F>(::dlsym(library, name));
  if (slot == nullptr && failure.empty()) failure = std::string(what) + " lacks " + name;
  return slot != nullptr;
}

// The value `load` builds, built once for the whole process.
template <class Api>
const Api& loaded_once(Api (*load)()) {
  static std::once_flag once;
  static Api instance;
  std::call_once(once, [load] { instance = load(); });
  return instance;
}

}  // namespace qcli::base
