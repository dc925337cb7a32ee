// The `instance list` table for 5,000 and 15,000 bids: building the rows (type and creator
// lookups, coloured statuses, ages) and rendering them. Rendering should grow linearly with the
// rows, so three times the bids should take about three times as long.
// The `instance list-types` table of one instance type with a 1 MiB name over 200 availability
// rows (ordering, rows, rendering): its bytes per second should stay near the bid table's, as
// render time grows with the bytes written, not with the width of a cell.
//
// Usage: table_render_bench [rounds]

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/output/availability_output.h"
#include "cli/output/bid_output.h"
#include "cli/output/list_orders.h"
#include "cli/term/table.h"

namespace {

using qcli::client::models::BidModel;
using qcli::client::models::BidStatus;
using qcli::client::models::InstanceTypeModel;

struct Fixture {
  std::vector<BidModel> bids;
  qcli::fetched::InstanceTypeMap types;
  qcli::output::NameMap creators;
};

Fixture make_fixture(std::size_t count) {
  Fixture f;
  for (int t = 0; t < 20; ++t) {
    InstanceTypeModel type;
    type.fid = "it_" + std::to_string(t);
    type.name = std::to_string(1 << (t % 4)) + "xh100-" + std::to_string(t);
    f.types.emplace(type.fid, type);
  }
  for (int m = 0; m < 40; ++m)
    f.creators.emplace("member_" + std::to_string(m), "user" + std::to_string(m));
  static const BidStatus kStatuses[] = {BidStatus::Open, BidStatus::Allocated,
                                        BidStatus::Preempting, BidStatus::Terminated,
                                        BidStatus::Paused};
  f.bids.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    BidModel b;
    b.fid = "bid_" + std::to_string(i);
    b.name = "train-llm-" + std::to_string(i * 7919 % 100000);
    b.created_by = "member_" + std::to_string(i % 45);  // a few unknown creators
    b.created_at = "2024-07-" + std::to_string(10 + i % 18) + "T12:" + std::to_string(10 + i % 50) +
                   ":00.123456+00:00";
    b.instance_quantity = static_cast<std::int32_t>(1 + i % 8);
    b.instance_type = "it_" + std::to_string(i % 22);  // a few unknown types
    if (i % 7 != 0) b.region = "us-central1-" + std::string(1, static_cast<char>('a' + i % 3));
    b.instances.assign(i % 4, "inst");
    b.status = kStatuses[i % 5];
    f.bids.push_back(std::move(b));
  }
  return f;
}

// Seconds of one run of rows + rendering; `bytes` gets the table's size.
double time_table(const Fixture& f, std::size_t& bytes) {
  const auto start = std::chrono::steady_clock::now();
  const auto rows = qcli::output::bid_table_rows(f.bids, f.types, f.creators);
  const auto table = qcli::term::render_rows(rows);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  bytes = table.size();
  return elapsed.count();
}

// One instance type whose name is 1 MiB long, offered in 200 regions. The name mixes ASCII with
// wide and accented letters, so the widths are worked out character by character.
std::vector<qcli::output::AvailabilityEntry> make_long_cell_fixture() {
  std::string name;
  while (name.size() < (1u << 20)) name += "h100 80gb sxm5 日本語 é ";
  std::vector<qcli::output::AvailabilityEntry> entries(200);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    auto& e = entries[i];
    e.name = name;
    e.fid = "it_long";
    e.gpu_type = "H100";
    e.region = "region-" + std::to_string(i * 37 % 200);
    e.spot_price = "2.50";
    e.gpu_count = 8;
    e.capacity = static_cast<std::int32_t>(i);
  }
  return entries;
}

// Seconds of one run of ordering, rows and rendering; `bytes` gets the table's size.
double time_long_cells(std::vector<qcli::output::AvailabilityEntry> entries, std::size_t& bytes) {
  const auto start = std::chrono::steady_clock::now();
  qcli::output::availability_order(entries);
  std::vector<qcli::output::AvailabilityRow> rows;
  rows.reserve(entries.size());
  for (const auto& entry : entries) rows.push_back(qcli::output::availability_row(entry));
  const auto table = qcli::term::render_rows(rows);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  bytes = table.size();
  return elapsed.count();
}

double megabytes_per_second(std::size_t bytes, double seconds) {
  return static_cast<double>(bytes) / seconds / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 150;
  // glibc's adaptive threshold would keep handing the 15,000-row buffers fresh mapped pages every
  // round (page faults) while reusing the 5,000-row ones from the heap, so the ratio would measure
  // the allocator. A fixed policy gives both sizes the same treatment.
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  const auto small = make_fixture(5000);
  const auto large = make_fixture(15000);
  std::size_t small_bytes = 0;
  std::size_t large_bytes = 0;
  double t_small = 1e9;
  double t_large = 1e9;
  // Interleaved, best of each: a busy machine slows both sizes alike.
  for (int r = 0; r < rounds; ++r) {
    t_small = std::min(t_small, time_table(small, small_bytes));
    t_large = std::min(t_large, time_table(large, large_bytes));
  }
  std::printf("%-26s %8.2f ms (%zu bytes)\n", "instance list, 5,000 bids", t_small * 1e3,
              small_bytes);
  std::printf("%-26s %8.2f ms (%zu bytes)\n", "instance list, 15,000 bids", t_large * 1e3,
              large_bytes);
  std::printf("ratio 15k/5k          %6.2f (goal <= 3.3)\n", t_large / t_small);

  const auto long_cells = make_long_cell_fixture();
  std::size_t long_bytes = 0;
  double t_long = 1e9;
  for (int r = 0; r < std::max(1, rounds / 30); ++r) {
    t_long = std::min(t_long, time_long_cells(long_cells, long_bytes));
  }
  const double bid_rate = megabytes_per_second(large_bytes, t_large);
  const double long_rate = megabytes_per_second(long_bytes, t_long);
  std::printf("%-26s %8.2f ms (%zu bytes)\n", "list-types, 1 MiB names", t_long * 1e3, long_bytes);
  std::printf("bytes per second: 15,000 bids %.0f MB/s, 1 MiB names %.0f MB/s\n", bid_rate,
              long_rate);
  std::printf("ratio long/bids       %6.2f (goal >= 0.25, the bid table's order of speed)\n",
              long_rate / bid_rate);
  return 0;
}
