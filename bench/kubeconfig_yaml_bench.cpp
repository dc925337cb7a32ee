// Our side of kubeconfig_yaml_bench.py: reads a kubeconfig file into the records and writes them
// back as a document, ROUNDS times, on the calling thread, and prints the median milliseconds of
// one read plus write and the size of the written document. The Python driver writes the file and
// times PyYAML's libyaml loader and dumper on the same text.
//
//   kubeconfig_yaml_bench FILE [ROUNDS]
//
// Without arguments it says how it is used and succeeds, since bench/run.py starts every program.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <expected>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/kubeconfig/kubeconfig_yaml.h"

namespace {

namespace kc = qcli::kubeconfig;

struct Round {
  double read_ms = 0;
  double write_ms = 0;
  std::size_t written_bytes = 0;
};

// One read plus write, or the reader's or writer's message.
std::expected<Round, std::string> read_and_write(const std::string& text) {
  using Ms = std::chrono::duration<double, std::milli>;
  const auto start = std::chrono::steady_clock::now();
  auto config = kc::parse_kubeconfig_yaml(text);
  if (!config) return std::unexpected("read: " + config.error().message);
  const auto read_end = std::chrono::steady_clock::now();
  auto written = kc::serialize_kube_config(*config);
  if (!written) return std::unexpected("write: " + written.error().message);
  const auto write_end = std::chrono::steady_clock::now();
  return Round{Ms(read_end - start).count(), Ms(write_end - read_end).count(), written->size()};
}

double median(std::vector<double> values) {
  std::ranges::sort(values);
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::puts(
        "kubeconfig_yaml_bench: our side of bench/kubeconfig_yaml_bench.py (needs its generated "
        "file); usage: kubeconfig_yaml_bench FILE [ROUNDS]");
    return 0;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "kubeconfig_yaml_bench: cannot open %s\n", argv[1]);
    return 1;
  }
  std::ostringstream contents;
  contents << in.rdbuf();
  const std::string text = std::move(contents).str();
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  std::vector<double> totals, reads, writes;
  std::size_t written_bytes = 0;
  for (int i = 0; i < rounds; ++i) {
    auto round = read_and_write(text);
    if (!round) {
      std::fprintf(stderr, "kubeconfig_yaml_bench: %s\n", round.error().c_str());
      return 1;
    }
    totals.push_back(round->read_ms + round->write_ms);
    reads.push_back(round->read_ms);
    writes.push_back(round->write_ms);
    written_bytes = round->written_bytes;
  }
  std::printf("median_ms %.3f read_ms %.3f write_ms %.3f written_bytes %zu\n", median(totals),
              median(reads), median(writes), written_bytes);
  return 0;
}
