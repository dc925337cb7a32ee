// Our side of kubeconfig_yaml_bench.py: reads a kubeconfig file into the records and writes them
// back as a document, ROUNDS times, and prints the median milliseconds of one read plus write and
// the size of the written document. The read and the write go through a spread over a pool of one
// thread per core, as the commands' worker pool gives it; the same read whole on the calling thread
// and the same write through one writer are timed too, and the run fails when the file would not be
// read in sections. The Python driver writes the file and times PyYAML's libyaml loader and dumper
// on the same text.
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
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

#include "base/spread.h"
#include "cli/kubeconfig/kubeconfig_yaml.h"
#include "cli/kubeconfig/write_kubeconfig_document.h"
#include "cli/kubeconfig/yaml_sections.h"

namespace {

namespace kc = qcli::kubeconfig;

struct Round {
  double read_ms = 0;
  double write_ms = 0;
  double one_writer_ms = 0;
  double whole_read_ms = 0;
  std::size_t written_bytes = 0;
};

// One read plus write, then the same through one writer and one whole read; or the reader's or
// writer's message.
std::expected<Round, std::string> read_and_write(const std::string& text,
                                                 const qcli::base::Spread& spread) {
  using Ms = std::chrono::duration<double, std::milli>;
  auto start = std::chrono::steady_clock::now();
  auto config = kc::parse_kubeconfig_yaml(text, kc::NullLists::refused, spread);
  if (!config) return std::unexpected("read: " + config.error().message);
  auto read_end = std::chrono::steady_clock::now();
  auto written = kc::serialize_kube_config(*config, spread);
  if (!written) return std::unexpected("write: " + written.error().message);
  auto write_end = std::chrono::steady_clock::now();
  auto one_writer = kc::write_whole_document(*config);
  if (!one_writer || *one_writer != *written) return std::unexpected("write: parts differ");
  auto one_writer_end = std::chrono::steady_clock::now();
  auto whole = kc::parse_kubeconfig_yaml(text);
  if (!whole || *whole != *config) return std::unexpected("read: sections differ");
  auto whole_end = std::chrono::steady_clock::now();
  return Round{Ms(read_end - start).count(), Ms(write_end - read_end).count(),
               Ms(one_writer_end - write_end).count(), Ms(whole_end - one_writer_end).count(),
               written->size()};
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
  const std::size_t threads = std::max(1u, std::thread::hardware_concurrency());
  boost::asio::thread_pool pool(threads);
  const qcli::base::Spread spread = qcli::base::spread_over(
      [&pool](std::function<void()> task) { boost::asio::post(pool, std::move(task)); }, threads);
  // A silent fall back to the whole read would time the wrong thing.
  if (!kc::read_yaml_sections(text, spread)) {
    std::fprintf(stderr, "kubeconfig_yaml_bench: %s is not read in sections\n", argv[1]);
    return 1;
  }
  std::vector<double> totals, reads, writes, one_writer_writes, whole_reads;
  std::size_t written_bytes = 0;
  for (int i = 0; i < rounds; ++i) {
    auto round = read_and_write(text, spread);
    if (!round) {
      std::fprintf(stderr, "kubeconfig_yaml_bench: %s\n", round.error().c_str());
      return 1;
    }
    totals.push_back(round->read_ms + round->write_ms);
    reads.push_back(round->read_ms);
    writes.push_back(round->write_ms);
    one_writer_writes.push_back(round->one_writer_ms);
    whole_reads.push_back(round->whole_read_ms);
    written_bytes = round->written_bytes;
  }
  std::printf(
      "median_ms %.3f read_ms %.3f write_ms %.3f one_writer_write_ms %.3f whole_read_ms %.3f "
      "written_bytes %zu\n",
      median(totals), median(reads), median(writes), median(one_writer_writes), median(whole_reads),
      written_bytes);
  return 0;
}
