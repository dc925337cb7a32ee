#pragma once
// The three status enumerations of the service with their wire texts (as sent by the service) and
// the names the rest of the program shows. Positions order the values: other code compares them.

#include <array>
#include <cstdint>
#include <string_view>

namespace qcli::client::models {

enum class InstanceStatus : std::uint8_t {
  StatusNew,
  StatusConfirmed,
  StatusScheduled,
  StatusInitializing,
  StatusStarting,
  StatusRunning,
  StatusStopping,
  StatusStopped,
  StatusTerminated,
  StatusRelocating,
  StatusPreempting,
  StatusPreempted,
  StatusReplaced,
  StatusPaused,
  StatusError,
};

enum class BidStatus : std::uint8_t { Open, Allocated, Preempting, Terminated, Paused };

enum class KubernetesClusterStatus : std::uint8_t { Pending, Available, Terminated };

// Wire texts in position order: index i is the text of the value at position i.
inline constexpr std::array<std::string_view, 15> kInstanceStatusWireTexts = {
    "STATUS_NEW",        "STATUS_CONFIRMED",  "STATUS_SCHEDULED",  "STATUS_INITIALIZING",
    "STATUS_STARTING",   "STATUS_RUNNING",    "STATUS_STOPPING",   "STATUS_STOPPED",
    "STATUS_TERMINATED", "STATUS_RELOCATING", "STATUS_PREEMPTING", "STATUS_PREEMPTED",
    "STATUS_REPLACED",   "STATUS_PAUSED",     "STATUS_ERROR"};
inline constexpr std::array<std::string_view, 5> kBidStatusWireTexts = {
    "Open", "Allocated", "Preempting", "Terminated", "Paused"};
inline constexpr std::array<std::string_view, 3> kClusterStatusWireTexts = {"Pending", "Available",
                                                                            "Terminated"};

inline constexpr std::array<std::string_view, 15> kInstanceStatusShownNames = {
    "StatusNew",        "StatusConfirmed",  "StatusScheduled",  "StatusInitializing",
    "StatusStarting",   "StatusRunning",    "StatusStopping",   "StatusStopped",
    "StatusTerminated", "StatusRelocating", "StatusPreempting", "StatusPreempted",
    "StatusReplaced",   "StatusPaused",     "StatusError"};

// The name every table, picker, message and --json document shows for an instance status.
inline std::string_view instance_status_debug(InstanceStatus s) {
  return kInstanceStatusShownNames[static_cast<std::size_t>(s)];
}
// Bid and cluster statuses are shown with their wire word.
inline std::string_view bid_status_text(BidStatus s) {
  return kBidStatusWireTexts[static_cast<std::size_t>(s)];
}
inline std::string_view cluster_status_text(KubernetesClusterStatus s) {
  return kClusterStatusWireTexts[static_cast<std::size_t>(s)];
}

}  // namespace qcli::client::models
