#pragma once
// The fixed ANSI colours of status words; always written, whatever the terminal.

#include <string>
#include <string_view>

#include "client/models/statuses.h"

namespace qcli::util {

inline constexpr std::string_view kRed = "\x1b[31m";
inline constexpr std::string_view kGreen = "\x1b[32m";
inline constexpr std::string_view kYellow = "\x1b[33m";
inline constexpr std::string_view kMagenta = "\x1b[35m";
inline constexpr std::string_view kReset = "\x1b[0m";

// `text` between `colour` and the reset sequence.
std::string paint(std::string_view colour, std::string_view text);

std::string colour_bid_status(client::models::BidStatus status);
std::string colour_cluster_status(client::models::KubernetesClusterStatus status);

}  // namespace qcli::util
