// The access layer's per-project fan-out on its own: the clusters of N projects fetched with
// fetch_clusters_all_projects (all requests in flight together), or the same N requests awaited one
// after another, timed from the runtime's start to the last answer. bench/fan_out_bench.py starts
// the fake service, sets its latency and compares the figures.
//
//   project_fan_out_bench URL TOKEN N together|one-by-one
//
// Projects are named p00, p01, ... as in the benchmark's fixture. Without arguments it says how it
// is used and succeeds, since bench/run.py starts every program.
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "access_run.h"
#include "base/try.h"
#include "cli/api/fan_out.h"

namespace {

using qcli::api::ApiSettings;
using qcli::api::Task;
using qcli::client::models::ProjectModel;

Task<std::size_t> together(ApiSettings settings, std::vector<ProjectModel> projects) {
  auto clusters = co_await qcli::api::fetch_clusters_all_projects(settings, projects);
  QCLI_CO_TRY(clusters);
  std::size_t count = 0;
  for (const auto& of_project : *clusters) count += of_project.size();
  co_return count;
}

Task<std::size_t> one_by_one(ApiSettings settings, std::vector<ProjectModel> projects) {
  std::size_t count = 0;
  for (const auto& project : projects) {
    auto clusters = co_await qcli::api::list_clusters(settings, project.fid);
    QCLI_CO_TRY(clusters);
    count += clusters->size();
  }
  co_return count;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::puts(
        "project_fan_out_bench: part of bench/fan_out_bench.py (needs the fake service); "
        "usage: project_fan_out_bench URL TOKEN N together|one-by-one");
    return 0;
  }
  std::vector<ProjectModel> projects;
  for (int i = 0, n = std::atoi(argv[3]); i < n; ++i) {
    projects.push_back({fmt::format("p{:02d}", i), "", ""});
  }
  const bool all_at_once = std::string_view(argv[4]) == "together";
  return qcli::bench::run_timed(argv[0], argv[1], argv[2], "clusters",
                                [&](ApiSettings settings) -> Task<std::size_t> {
                                  if (all_at_once) return together(std::move(settings), projects);
                                  return one_by_one(std::move(settings), projects);
                                });
}
