// The access layer's paging on its own: list_bids following every page of the fake service, timed
// from the runtime's start to the last page, as a command runs it. bench/paging_bench.py starts
// the fake and sets it against the plain libcurl loop (libcurl_loop_bench) on the same pages.
//
//   list_bids_paging_bench URL TOKEN
//
// Without arguments it says how it is used and succeeds, since bench/run.py starts every program.
#include <cstdio>

#include "access_run.h"
#include "base/try.h"
#include "cli/api/access.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::puts(
        "list_bids_paging_bench: part of bench/paging_bench.py (needs the fake service); "
        "usage: list_bids_paging_bench URL TOKEN");
    return 0;
  }
  return qcli::bench::run_timed(
      argv[0], argv[1], argv[2], "bids",
      [](qcli::api::ApiSettings settings) -> qcli::api::Task<std::size_t> {
        auto bids = co_await qcli::api::list_bids(std::move(settings), std::nullopt, std::nullopt,
                                                  std::nullopt);
        QCLI_CO_TRY(bids);
        co_return bids->size();
      });
}
