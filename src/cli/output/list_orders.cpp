#include "cli/output/list_orders.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/utf8.h"
#include "cli/util/natural_compare.h"

namespace qcli::output {

using client::models::BidModel;
using client::models::BidStatus;
using client::models::InstanceModel;
using client::models::KubernetesClusterModel;
using client::models::KubernetesClusterStatus;

namespace {

int rank(BidStatus status) {
  switch (status) {
    case BidStatus::Allocated:
      return 0;
    case BidStatus::Open:
      return 1;
    case BidStatus::Preempting:
      return 2;
    case BidStatus::Paused:
      return 3;
    case BidStatus::Terminated:
      return 4;
  }
  return 4;
}

int rank(KubernetesClusterStatus status) {
  switch (status) {
    case KubernetesClusterStatus::Available:
      return 0;
    case KubernetesClusterStatus::Pending:
      return 1;
    case KubernetesClusterStatus::Terminated:
      return 2;
  }
  return 2;
}

// Later creation text first; string_view compares bytes as unsigned, a prefix being smaller.
bool newer(std::string_view a_created, std::string_view b_created) {
  return a_created > b_created;
}

// Length of the byte prefix `a` and `b` share, found a block at a time with memcmp.
std::size_t common_prefix(std::string_view a, std::string_view b) {
  constexpr std::size_t kBlock = 4096;
  const std::size_t shorter = std::min(a.size(), b.size());
  std::size_t pos = 0;
  while (pos + kBlock <= shorter && std::memcmp(a.data() + pos, b.data() + pos, kBlock) == 0) {
    pos += kBlock;
  }
  while (pos < shorter && a[pos] == b[pos]) ++pos;
  return pos;
}

bool is_ascii_digit(char c) {
  return c >= '0' && c <= '9';
}

// natural_compare of two texts after the part they share, so names that share a long beginning
// (or are equal) cost a byte comparison, not a walk through every code point. Equal text compares
// equal however it is walked; the cut is moved back to where both walks are at a code point and
// outside a digit run, so what follows compares exactly as it would after the shared part.
std::weak_ordering natural_compare_after_shared(std::string_view a, std::string_view b) {
  if (a == b) return std::weak_ordering::equivalent;
  std::size_t cut = common_prefix(a, b);
  while (cut > 0 && (base::continues_code_point(a, cut) || base::continues_code_point(b, cut) ||
                     is_ascii_digit(a[cut - 1]))) {
    --cut;
  }
  return util::natural_compare(a.substr(cut), b.substr(cut));
}

template <class Record, class Before>
void stable_order(std::span<Record> records, Before before) {
  std::ranges::stable_sort(records, before);
}

}  // namespace

bool cluster_order_before(const KubernetesClusterModel& a, const KubernetesClusterModel& b) {
  if (rank(a.status) != rank(b.status)) return rank(a.status) < rank(b.status);
  return newer(a.created_at, b.created_at);
}

bool bid_order_before(const BidModel& a, const BidModel& b) {
  if (rank(a.status) != rank(b.status)) return rank(a.status) < rank(b.status);
  return newer(a.created_at, b.created_at);
}

bool availability_order_before(const AvailabilityEntry& a, const AvailabilityEntry& b) {
  const auto by_name = natural_compare_after_shared(a.name, b.name);
  if (by_name != 0) return by_name < 0;
  return natural_compare_after_shared(a.region, b.region) < 0;
}

bool instance_recency_before(const SshPickerEntry& a, const SshPickerEntry& b) {
  return newer(a.instance.created_at, b.instance.created_at);
}

void cluster_order(std::span<KubernetesClusterModel> clusters) {
  stable_order(clusters, cluster_order_before);
}

void bid_order(std::span<BidModel> bids) {
  stable_order(bids, bid_order_before);
}

void bid_recency_order(std::span<BidModel> bids) {
  stable_order(
      bids, [](const BidModel& a, const BidModel& b) { return newer(a.created_at, b.created_at); });
}

void availability_order(std::span<AvailabilityEntry> entries) {
  stable_order(entries, availability_order_before);
}

void instance_name_order(std::span<InstanceModel> instances) {
  stable_order(instances, [](const InstanceModel& a, const InstanceModel& b) {
    return natural_compare_after_shared(a.name, b.name) < 0;
  });
}

void instance_recency_order(std::span<SshPickerEntry> entries) {
  stable_order(entries, instance_recency_before);
}

}  // namespace qcli::output
