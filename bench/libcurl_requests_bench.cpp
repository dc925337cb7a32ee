// The reference of https_front_bench.py: the requests a command makes, in the same waves (the URLs
// of one wave in flight together on one multi handle, multiplexed over HTTP/2 where the server
// offers it), trusting the system's hashed certificate directory alone. The whole process is what a
// minimal libcurl program pays for the same requests.
//
//   libcurl_requests_bench TOKEN URL... [-- URL...]...
//
// Without arguments it says how it is used and succeeds, since bench/run.py starts every program.
#include <curl/curl.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

size_t keep_body(char* data, size_t size, size_t count, void* sink) {
  static_cast<std::string*>(sink)->append(data, size * count);
  return size * count;
}

struct Request {
  CURL* easy = nullptr;
  std::string body;
};

bool run_wave(CURLM* multi, curl_slist* headers, const std::vector<const char*>& urls) {
  std::vector<Request> requests(urls.size());
  for (std::size_t i = 0; i < urls.size(); ++i) {
    CURL* easy = curl_easy_init();
    requests[i].easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, urls[i]);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "qcli/0.1.0");
    curl_easy_setopt(easy, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(easy, CURLOPT_CAPATH, "/etc/ssl/certs");
    curl_easy_setopt(easy, CURLOPT_PIPEWAIT, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &keep_body);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &requests[i].body);
    curl_multi_add_handle(multi, easy);
  }
  int running = 1;
  while (running > 0) {
    if (curl_multi_perform(multi, &running) != CURLM_OK) return false;
    if (running > 0) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  bool ok = true;
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
    long status = 0;
    curl_easy_getinfo(message->easy_handle, CURLINFO_RESPONSE_CODE, &status);
    if (message->data.result != CURLE_OK || status != 200) {
      std::fprintf(stderr, "libcurl_requests_bench: %s (status %ld)\n",
                   curl_easy_strerror(message->data.result), status);
      ok = false;
    }
  }
  for (auto& request : requests) {
    curl_multi_remove_handle(multi, request.easy);
    curl_easy_cleanup(request.easy);
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::puts(
        "libcurl_requests_bench: the reference of bench/https_front_bench.py (needs the fake "
        "service); usage: libcurl_requests_bench TOKEN URL... [-- URL...]...");
    return 0;
  }
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return 1;
  CURLM* multi = curl_multi_init();
  std::string auth = std::string("Authorization: Bearer ") + argv[1];
  curl_slist* headers = curl_slist_append(nullptr, auth.c_str());
  bool ok = true;
  std::vector<const char*> wave;
  for (int i = 2; i <= argc && ok; ++i) {
    if (i < argc && std::strcmp(argv[i], "--") != 0) {
      wave.push_back(argv[i]);
      continue;
    }
    if (!wave.empty()) ok = run_wave(multi, headers, wave);
    wave.clear();
  }
  curl_slist_free_all(headers);
  curl_multi_cleanup(multi);
  curl_global_cleanup();
  return ok ? 0 : 1;
}
