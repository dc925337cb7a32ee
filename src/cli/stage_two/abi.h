#pragma once
// The one function the command library exports and the module calls: C types only, so that no C++
// object, allocator or exception ever crosses between the two libraries, each of which carries its
// own copy of the C++ runtime.

namespace qcli::stage_two {

// Runs one command. `argv` holds `argc` NUL-terminated words, the program name first. On return
// `*message` is null and `*status` holds the exit status, or `*message` holds an error text the
// caller releases with free(); `*fault` is nonzero when that error is a broken invariant rather
// than the command's failure (a fault may come without a message when even that could not be
// allocated).
using RunCommand = void (*)(int argc, const char* const* argv, int* status, char** message,
                            int* fault) noexcept;

inline constexpr const char* kRunCommandName = "qcli_run_command";

}  // namespace qcli::stage_two
