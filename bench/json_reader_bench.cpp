// Strict reading of a ~10 MB page of bids into records, against nlohmann::json and RapidJSON
// (parse, then copy into the same records) and Python's json.loads, plus the cost of a body that
// fails in its last record compared with one that reads.
//
// Usage: json_reader_bench [bids] [rounds] [--ours-only]; QCLI_BENCH_PYTHON names the
// interpreter (default python3.13, else python3). --ours-only times our reader alone, for a
// profiler.

#include <rapidjson/document.h>

#include <malloc.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "client/json/document.h"
#include "client/models/bid_model.h"
#include "client/models/models.h"

namespace {

using qcli::client::json::read_document;
using qcli::client::models::BidModel;
using qcli::client::models::BidStatus;
using qcli::client::models::GetBidsResponse;
using qcli::client::models::LaunchSpecificationModel;

// ---- the page ----------------------------------------------------------------------------------

std::string bid_json(std::size_t i, bool broken) {
  char fid[32];
  // The id is "bid_01J" plus i*7919 as 13 zero-padded digits, e.g. i = 3 gives 23757 and
  // "bid_01J0000000023757"; 32 bytes hold even a 20-digit value, and snprintf truncates rather
  // than overruns.
  std::snprintf(fid, sizeof fid, "bid_01J%013zu", i * 7919);
  const std::string n = std::to_string(i);
  // Bid i takes status i % 5, so all five appear; status_of maps them through kBidStatusWireTexts
  // and throws on any text missing there.
  static const char* kStatuses[] = {"Open", "Allocated", "Preempting", "Terminated", "Paused"};
  std::string s;
  s += R"({"fid":")" + std::string(fid) + R"(","name":"train-llm-)" + n +
       R"(","project":"proj_01HZX3K9Q4W7N2B8","created_by":"member_01HZ8YQ2V3)" +
       std::to_string(i % 40) + R"(","created_at":"2024-07-)" + std::to_string(10 + i % 18) +
       R"(T12:)" + std::to_string(10 + i % 50) + R"(:00.123456+00:00",)";
  // In the broken bid only instance_quantity changes, to 2.5 where every other bid has an integer
  // 1 to 8, so the body stays valid JSON and the strict reader meets the fault only near the end
  // of the page.
  s += R"("deactivated_at":"2024-08-01T00:00:00+00:00","limit_price":"$)" +
       std::to_string(1 + i % 30) + R"(.50","instance_quantity":)" +
       (broken ? std::string("2.5") : std::to_string(1 + i % 8)) +
       R"(,"instance_type":"it_h100x8_sxm5_ib","region":"us-central1-a",)";
  s += R"("instances":["inst_)" + n + R"(_0a7f3c","inst_)" + n + R"(_1b8e4d"],)";
  s += R"("launch_specification":{"volumes":["vol_01HZ)" + n +
       R"(_data","vol_shared"],"ssh_keys":["sshkey_01HZ4M8","sshkey_01HZ9Q2"],)";
  // Inside the raw string the backslashes stay literal, so the JSON carries \n and \" escapes that
  // every reader must decode into the same startup_script.
  s +=
      R"("startup_script":"#!/bin/bash\nset -e\n\"$HOME\"/bin/torchrun --nproc_per_node=8 train.py --config run-)" +
      n + R"(.yaml\n",)";
  // `%` and `*` bind left to right, so this is 256 + (i % 4) * 256: i = 6 gives 256 + 2 * 256 =
  // 768, and the values cycle through 256, 512, 768 and 1024.
  s += R"("kubernetes_cluster":"clust_01HZ7K2","image_version":"ubuntu-22.04-cuda-12.4-v3",)"
       R"("memory_gb":)" +
       std::to_string(256 + i % 4 * 256) + R"(},"status":")" + kStatuses[i % 5] +
       R"(","order_type":"spot"})";
  return s;
}

std::string bids_page(std::size_t count, bool broken_last) {
  std::string page = R"({"data":[)";
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) page += ',';
    // Only the last bid is broken, and only when broken_last is set; a count of 0 yields an empty
    // data array.
    page += bid_json(i, broken_last && i + 1 == count);
  }
  page += R"(],"next_cursor":"eyJvZmZzZXQiOjE1MDAwfQ=="})";
  return page;
}

// ---- nlohmann::json + copy ---------------------------------------------------------------------

std::vector<std::string> strings_of(const nlohmann::json& array) {
  std::vector<std::string> out;
  out.reserve(array.size());
  // get_ref throws nlohmann's type_error when an item is not a string, so a wrong type stops the
  // copy instead of converting.
  for (const auto& item : array) out.push_back(item.get_ref<const std::string&>());
  return out;
}

std::optional<std::string> optional_string(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  // A missing key and an explicit null both become nullopt, matching the strict reader's treatment
  // of optional fields as checked by the equality test in main.
  if (it == object.end() || it->is_null()) return std::nullopt;
  return it->get_ref<const std::string&>();
}

// The enum value is the position of the text in kBidStatusWireTexts, found by a linear scan; both
// copying readers share this.
BidStatus status_of(std::string_view text) {
  for (std::size_t i = 0; i < qcli::client::models::kBidStatusWireTexts.size(); ++i) {
    if (qcli::client::models::kBidStatusWireTexts[i] == text) return static_cast<BidStatus>(i);
  }
  throw std::runtime_error("unknown status");
}

GetBidsResponse copy_from_nlohmann(const nlohmann::json& doc) {
  GetBidsResponse page;
  for (const auto& b : doc.at("data")) {
    BidModel bid;
    bid.fid = b.at("fid").get_ref<const std::string&>();
    bid.name = b.at("name").get_ref<const std::string&>();
    bid.project = b.at("project").get_ref<const std::string&>();
    bid.created_by = b.at("created_by").get_ref<const std::string&>();
    bid.created_at = b.at("created_at").get_ref<const std::string&>();
    bid.deactivated_at = optional_string(b, "deactivated_at");
    bid.limit_price = b.at("limit_price").get_ref<const std::string&>();
    bid.instance_quantity = b.at("instance_quantity").get<std::int32_t>();
    bid.instance_type = b.at("instance_type").get_ref<const std::string&>();
    bid.region = optional_string(b, "region");
    bid.instances = strings_of(b.at("instances"));
    const auto& l = b.at("launch_specification");
    bid.launch_specification.volumes = strings_of(l.at("volumes"));
    bid.launch_specification.ssh_keys = strings_of(l.at("ssh_keys"));
    bid.launch_specification.startup_script = optional_string(l, "startup_script");
    bid.launch_specification.kubernetes_cluster = optional_string(l, "kubernetes_cluster");
    bid.launch_specification.image_version = optional_string(l, "image_version");
    // contains is checked first because operator[] on a const json with an absent key is not a
    // lookup that can fail gracefully; a present null leaves memory_gb unset.
    if (l.contains("memory_gb") && !l["memory_gb"].is_null()) {
      bid.launch_specification.memory_gb = l["memory_gb"].get<std::int32_t>();
    }
    bid.status = status_of(b.at("status").get_ref<const std::string&>());
    page.data.push_back(std::move(bid));
  }
  page.next_cursor = optional_string(doc, "next_cursor");
  return page;
}

GetBidsResponse read_nlohmann(const std::string& text) {
  return copy_from_nlohmann(nlohmann::json::parse(text));
}

// ---- RapidJSON + copy --------------------------------------------------------------------------

std::string text_of(const rapidjson::Value& v) {
  // Taking the stored length keeps any embedded NUL bytes a decoded string may hold.
  return {v.GetString(), v.GetStringLength()};
}

std::vector<std::string> strings_of(const rapidjson::Value& array) {
  std::vector<std::string> out;
  out.reserve(array.Size());
  for (const auto& item : array.GetArray()) out.push_back(text_of(item));
  return out;
}

std::optional<std::string> optional_string(const rapidjson::Value& object, const char* key) {
  const auto it = object.FindMember(key);
  if (it == object.MemberEnd() || it->value.IsNull()) return std::nullopt;
  return text_of(it->value);
}

GetBidsResponse read_rapidjson(const std::string& text) {
  rapidjson::Document doc;
  doc.Parse(text.data(), text.size());
  // A syntax error throws here, like nlohmann::parse; the member accesses below rely on the page
  // from bids_page carrying every required member.
  if (doc.HasParseError()) throw std::runtime_error("parse error");
  GetBidsResponse page;
  for (const auto& b : doc["data"].GetArray()) {
    BidModel bid;
    bid.fid = text_of(b["fid"]);
    bid.name = text_of(b["name"]);
    bid.project = text_of(b["project"]);
    bid.created_by = text_of(b["created_by"]);
    bid.created_at = text_of(b["created_at"]);
    bid.deactivated_at = optional_string(b, "deactivated_at");
    bid.limit_price = text_of(b["limit_price"]);
    bid.instance_quantity = b["instance_quantity"].GetInt();
    bid.instance_type = text_of(b["instance_type"]);
    bid.region = optional_string(b, "region");
    bid.instances = strings_of(b["instances"]);
    const auto& l = b["launch_specification"];
    bid.launch_specification.volumes = strings_of(l["volumes"]);
    bid.launch_specification.ssh_keys = strings_of(l["ssh_keys"]);
    bid.launch_specification.startup_script = optional_string(l, "startup_script");
    bid.launch_specification.kubernetes_cluster = optional_string(l, "kubernetes_cluster");
    bid.launch_specification.image_version = optional_string(l, "image_version");
    // FindMember, unlike operator[], lets an absent memory_gb be treated the same as null.
    const auto memory = l.FindMember("memory_gb");
    if (memory != l.MemberEnd() && !memory->value.IsNull()) {
      bid.launch_specification.memory_gb = memory->value.GetInt();
    }
    bid.status = status_of(text_of(b["status"]));
    page.data.push_back(std::move(bid));
  }
  // A Document is a Value, so the same optional_string serves the top level.
  page.next_cursor = optional_string(doc, "next_cursor");
  return page;
}

// ---- timing ------------------------------------------------------------------------------------

// One round of timing: each contender first runs once untimed, because glibc merges freed blocks
// lazily and that run pays for what the previous contender freed, then kRunsPerRound timed times
// back to back; `best` keeps each contender's best wall time in seconds. Results are dropped
// inside the timed region, as a caller would drop them after use.
void time_round(const std::vector<std::function<void()>>& contenders, std::vector<double>& best) {
  // Three timed runs per contender per round; main's outer loop of rounds supplies the rest of the
  // samples.
  constexpr int kRunsPerRound = 3;
  for (std::size_t i = 0; i < contenders.size(); ++i) {
    contenders[i]();
    for (int run = 0; run < kRunsPerRound; ++run) {
      const auto start = std::chrono::steady_clock::now();
      contenders[i]();
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      // `best` keeps the minimum across all rounds, so the caller must seed it with a large value,
      // here 1e30.
      best[i] = std::min(best[i], took.count());
    }
  }
}

// json.loads over the bytes of the file at `path`, timed inside the interpreter (best of
// `repetitions`). The module
// is loaded by CPython 3.13, so a 3.13 interpreter is preferred. Returns seconds, or
// a negative value when no interpreter could be run; `version` receives the interpreter's version.
double python_loads_seconds(const std::string& path, int repetitions, std::string& version) {
  // An unset QCLI_BENCH_PYTHON leaves only the built-in candidates.
  const char* chosen = std::getenv("QCLI_BENCH_PYTHON");
  // The first candidate that runs at all: the one asked for, python3.13 on the PATH, pyenv's 3.13,
  // then python3.
  const std::string candidates =
      (chosen != nullptr ? "'" + std::string(chosen) + "' " : std::string()) +
      "python3.13 \"$(pyenv root 2>/dev/null || echo ~/.pyenv)\"/versions/3.13*/bin/python3.13 "
      "python3";
  // Each candidate is first tried with `-c pass`; exec replaces the shell with the first one that
  // runs, so later candidates never start. The script decodes the file, calls json.loads once
  // untimed, then prints the minimum of `repetitions` timed calls and the interpreter version.
  const std::string command =
      "for py in " + candidates +
      "; do if \"$py\" -c pass 2>/dev/null; then exec \"$py\" -c 'import json,sys,time\n"
      "data=open(sys.argv[1],\"rb\").read().decode()\n"
      "json.loads(data)\n"
      "t=[]\n"
      "for _ in range(int(sys.argv[2])):\n"
      "  s=time.perf_counter(); json.loads(data); t.append(time.perf_counter()-s)\n"
      "print(min(t), sys.version.split()[0])' " +
      path + " " + std::to_string(repetitions) + "; fi; done";
  double seconds = -1;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char found[64] = {};
    // If no candidate ran there is no output, fscanf matches fewer than two fields and the result
    // is -1; `found` then stays empty, so `version` is cleared.
    if (std::fscanf(pipe, "%lf %63s", &seconds, found) != 2) seconds = -1;
    version = found;
    // pclose waits for the interpreter to exit, so the temporary file is not removed while it is
    // still being read.
    pclose(pipe);
  }
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  // Defaults: 15,000 bids, which the header puts near 10 MB, and 5 rounds.
  const std::size_t bids = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 15'000;
  const int repetitions = argc > 2 ? std::atoi(argv[2]) : 5;
  // The two pages differ only in the last bid, so they are almost the same size and their times
  // compare directly.
  const std::string page = bids_page(bids, false);
  const std::string broken = bids_page(bids, true);
  // Megabytes here are 1e6 bytes, the unit of every MB/s figure below.
  const double megabytes = static_cast<double>(page.size()) / 1e6;

  // Every reader must agree before any of them is timed.
  const auto ours = read_document<GetBidsResponse>(page);
  if (!ours) {
    std::fprintf(stderr, "our reader refused the page: %s\n", ours.error().message.c_str());
    return 1;
  }
  // Equality needs matching records from all three readers; a type mismatch inside read_nlohmann
  // or read_rapidjson throws instead of returning false.
  if (!(*ours == read_nlohmann(page)) || !(*ours == read_rapidjson(page))) {
    std::fprintf(stderr, "readers disagree on the page\n");
    return 1;
  }
  // `refused` is kept because its error's message, line and column are printed with the results.
  const auto refused = read_document<GetBidsResponse>(broken);
  if (refused) {
    std::fprintf(stderr, "the broken page was read\n");
    return 1;
  }

  const auto read_ours = [&] {
    // The page's records are discarded right away, so freeing them falls inside the timed run, as
    // time_round intends.
    if (!read_document<GetBidsResponse>(page)) std::abort();
  };
  // With --ours-only only our reader is timed, in the same rounds and with the same warm-up, and
  // no temporary file or interpreter is used.
  if (argc > 3 && std::string_view(argv[3]) == "--ours-only") {
    std::vector<double> best(1, 1e30);
    for (int round = 0; round < repetitions; ++round) time_round({read_ours}, best);
    std::printf("strict reader into records %.1f MB/s\n", megabytes / best[0]);
    return 0;
  }

  // Rounds alternate all contenders, Python included, so that the shared machine's changing load
  // falls on all of them alike.
  const std::vector<std::function<void()>> contenders = {
      read_ours,
      [&] {
        // Success on the broken page aborts, because the timing would then not measure a refusal.
        if (read_document<GetBidsResponse>(broken)) std::abort();
      },
      [&] { read_nlohmann(page); }, [&] { read_rapidjson(page); }};
  // mkstemp replaces the XXXXXX in place and opens the file; the descriptor is closed and the page
  // written through an ofstream on the same path.
  char path[] = "/tmp/qcli_bids_page_XXXXXX";
  const int fd = mkstemp(path);
  if (fd >= 0) {
    close(fd);
    std::ofstream(path, std::ios::binary) << page;
  }
  std::vector<double> best(contenders.size(), 1e30);
  double t_python = 1e30;
  std::string python_version;
  for (int round = 0; round < repetitions; ++round) {
    time_round(contenders, best);
    // Each round starts a fresh interpreter, which times 4 loads on its own; when mkstemp failed,
    // Python is skipped with -1.
    const double python = fd >= 0 ? python_loads_seconds(path, 4, python_version) : -1;
    // Only positive results count, so a round whose interpreter failed leaves the best Python time
    // unchanged.
    if (python > 0) t_python = std::min(t_python, python);
  }
  if (fd >= 0) std::remove(path);
  // If no round produced a Python time the 1e30 sentinel becomes -1, which prints "n/a" and omits
  // the Python ratio.
  if (t_python == 1e30) t_python = -1;
  // The indexes follow the order of `contenders`: ours, broken page, nlohmann, RapidJSON.
  const double t_ours = best[0];
  const double t_error = best[1];
  const double t_nlohmann = best[2];
  const double t_rapidjson = best[3];

  std::printf("page: %zu bids, %.2f MB; refusal: %s at line %zu, column %zu\n", bids, megabytes,
              refused.error().message.c_str(), refused.error().line, refused.error().column);
  std::printf("%-34s %8.1f MB/s\n", "strict reader into records", megabytes / t_ours);
  std::printf("%-34s %8.1f MB/s\n", "strict reader, fault in last bid", megabytes / t_error);
  std::printf("%-34s %8.1f MB/s\n", "nlohmann::json parse + copy", megabytes / t_nlohmann);
  std::printf("%-34s %8.1f MB/s\n", "RapidJSON parse + copy", megabytes / t_rapidjson);
  if (t_python > 0) {
    const std::string label = "Python " + python_version + " json.loads";
    std::printf("%-34s %8.1f MB/s\n", label.c_str(), megabytes / t_python);
  } else {
    std::printf("%-34s %8s\n", "Python json.loads", "n/a");
  }
  // Each ratio divides the other reader's time by ours, so it tells how many times faster ours is:
  // 0.20 s against 0.05 s prints 4.00.
  std::printf("ratio ours/nlohmann   %6.2f (goal >= 4)\n", t_nlohmann / t_ours);
  if (t_python > 0) std::printf("ratio ours/json.loads %6.2f (goal >= 5)\n", t_python / t_ours);
  std::printf("ratio ours/RapidJSON  %6.2f (goal >= 1)\n", t_rapidjson / t_ours);
  // A value of at most 1.1 means refusing the broken page costs no more than 10% over reading the
  // good one in full.
  std::printf("ratio error/success   %6.2f (goal <= 1.1)\n", t_error / t_ours);
  return 0;
}
