// The reference of paging_bench.py: one libcurl easy handle fetching a list of URLs one after
// another, so every request after the first rides the same keep-alive connection. It prints the
// milliseconds from before curl_global_init to the last body, which is what the command pays
// inside its process for the same pages.
//
//   libcurl_loop_bench TOKEN URL...
//
// Without arguments it says how it is used and succeeds, since bench/run.py starts every program.
#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

size_t keep_body(char* data, size_t size, size_t count, void* sink) {
  static_cast<std::string*>(sink)->append(data, size * count);
  return size * count;
}

// Returns the number of bytes fetched, or -1 after printing the first failure.
long long fetch_all(CURL* easy, int count, char** urls) {
  long long bytes = 0;
  std::string body;
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &keep_body);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
  for (int i = 0; i < count; ++i) {
    body.clear();
    curl_easy_setopt(easy, CURLOPT_URL, urls[i]);
    CURLcode code = curl_easy_perform(easy);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    if (code != CURLE_OK || status != 200) {
      std::fprintf(stderr, "libcurl_loop_bench: %s: %s (status %ld)\n", urls[i],
                   curl_easy_strerror(code), status);
      return -1;
    }
    bytes += static_cast<long long>(body.size());
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::puts(
        "libcurl_loop_bench: the reference loop of bench/paging_bench.py (needs the fake service); "
        "usage: libcurl_loop_bench TOKEN URL...");
    return 0;
  }
  auto start = std::chrono::steady_clock::now();
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return 1;
  CURL* easy = curl_easy_init();
  if (easy == nullptr) return 1;
  std::string auth = std::string("Authorization: Bearer ") + argv[1];
  curl_slist* headers = curl_slist_append(nullptr, auth.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // The same request bytes as the client's: its user agent as well.
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "qcli/0.1.0");
  long long bytes = fetch_all(easy, argc - 2, argv + 2);
  curl_slist_free_all(headers);
  curl_easy_cleanup(easy);
  curl_global_cleanup();
  double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (bytes < 0) return 1;
  std::printf("%.3f ms %d pages %lld bytes\n", ms, argc - 2, bytes);
  return 0;
}
