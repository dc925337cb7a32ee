#include "cli/term/cleanup_registry.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ranges>

#include <signal.h>
#include <unistd.h>

#include "cli/term/byte_stream.h"

namespace qcli {
namespace {

// TCSANOW: on the way out, waiting for pending output to drain could block on a stopped terminal.
int put_terminal_mode(int fd, const termios& mode) {
  return ::tcsetattr(fd, TCSANOW, &mode);
}

// Best effort: the process ends right after, so a failed write has nobody left to tell.
bool write_restore_sequence(int fd, std::string_view text) {
  return term::write_bytes(fd, text).has_value();
}

// Forgets one registration of `item`; another registration of the same value stays.
template <class Items, class Item>
void forget_one(Items& items, const Item& item) {
  auto found = std::ranges::find(items, item);
  if (found != items.end()) items.erase(found);
}

std::error_code last_error() {
  return {errno, std::system_category()};
}

}  // namespace

CleanupCalls system_cleanup_calls() {
  return {put_terminal_mode, ::remove, write_restore_sequence};
}

std::error_code CleanupRegistry::save_terminal_mode(int fd) {
  termios mode{};
  if (::tcgetattr(fd, &mode) != 0) return last_error();
  std::lock_guard lock(mutex_);
  auto saved = std::ranges::find(modes_, fd, &std::pair<int, termios>::first);
  if (saved != modes_.end())
    saved->second = mode;
  else
    modes_.emplace_back(fd, mode);
  return {};
}

std::error_code CleanupRegistry::restore_terminal_mode(int fd) {
  std::lock_guard lock(mutex_);
  auto saved = std::ranges::find(modes_, fd, &std::pair<int, termios>::first);
  if (saved == modes_.end()) return {};
  std::error_code result;
  if (put_terminal_mode(fd, saved->second) != 0) result = last_error();
  modes_.erase(saved);
  return result;
}

void CleanupRegistry::register_temporary(std::string path) {
  std::lock_guard lock(mutex_);
  temporaries_.push_back(std::move(path));
}

void CleanupRegistry::unregister_temporary(std::string_view path) {
  std::lock_guard lock(mutex_);
  forget_one(temporaries_, path);
}

void CleanupRegistry::register_child(SignalableChild& child) {
  std::lock_guard lock(mutex_);
  children_.push_back(&child);
}

void CleanupRegistry::unregister_child(SignalableChild& child) {
  std::lock_guard lock(mutex_);
  forget_one(children_, &child);
}

void CleanupRegistry::run(int out, const CleanupCalls& calls) {
  std::lock_guard lock(mutex_);
  // Only sent, never awaited: the process ends right after.
  for (SignalableChild* child : children_) child->signal(SIGTERM);
  for (const auto& [fd, mode] : modes_) calls.set_terminal_mode(fd, mode);
  for (const auto& path : std::views::reverse(temporaries_)) calls.remove_file(path.c_str());
  calls.write(out, "\x1b[?25h");
  calls.write(out, "\x1b[0m");
}

CleanupRegistry& cleanup_registry() {
  // Never destroyed: a host's daemon thread may still be inside a call while the process exits.
  static CleanupRegistry* const registry = new CleanupRegistry;
  return *registry;
}

}  // namespace qcli
