#include "client/http/trust_store.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace qcli::client::http {
namespace {

enum class TrustSource { Directory, Bundle, Builtin };

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

const char* builtin_path(CURL* easy, CURLINFO which) {
  char* path = nullptr;
  return curl_easy_getinfo(easy, which, &path) == CURLE_OK ? path : nullptr;
}

// Distribution builds of libcurl name both the bundle file and the hashed directory. Trusting the
// bundle, OpenSSL parses all of it before the first handshake (144 certificates here: 24-34 ms of
// processor time on its own, 27-47 ms of the first handshake), so that a cold HTTPS
// `instance list` took 54-84 ms against 35 ms over plain HTTP. From the directory OpenSSL reads
// only the certificates a handshake asks for, by subject hash: `instance list` and `k8s list` took
// 0.48-0.53x the time, and bench/https_front_bench.py measures an HTTPS `instance list` within
// 1.1x of plain HTTP. libcurl keeps no store built with a directory for the next connection, but
// each reads a file or two again, and over HTTP/2 a fan-out opens few connections.
TrustSource choose(CURL* easy) {
  if (const char* directory = builtin_path(easy, CURLINFO_CAPATH);
      directory != nullptr && is_hashed_directory(directory)) {
    return TrustSource::Directory;
  }
  if (const char* bundle = builtin_path(easy, CURLINFO_CAINFO);
      bundle != nullptr && ::access(bundle, R_OK) == 0) {
    return TrustSource::Bundle;
  }
  return TrustSource::Builtin;
}

}  // namespace

bool is_hash_link_name(std::string_view name) {
  constexpr std::size_t kHashDigits = 8;
  if (name.size() < kHashDigits + 2 || name[kHashDigits] != '.') return false;
  auto lower_hex = [](char c) {
    return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
  };
  auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
  std::string_view hash = name.substr(0, kHashDigits);
  std::string_view number = name.substr(kHashDigits + 1);
  return std::all_of(hash.begin(), hash.end(), lower_hex) &&
         std::all_of(number.begin(), number.end(), digit);
}

bool is_hashed_directory(const char* directory) {
  std::unique_ptr<DIR, DirCloser> dir(::opendir(directory));
  if (!dir) return false;
  while (const dirent* entry = ::readdir(dir.get())) {
    if (is_hash_link_name(entry->d_name)) return true;
  }
  return false;
}

bool use_system_trust_store(CURL* easy) {
  // Chosen once: a process does not see its system's store change form.
  static const TrustSource source = choose(easy);
  switch (source) {
    case TrustSource::Directory:
      return curl_easy_setopt(easy, CURLOPT_CAINFO, nullptr) == CURLE_OK;
    case TrustSource::Bundle:
      return curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr) == CURLE_OK;
    case TrustSource::Builtin:
      return true;
  }
  return true;
}

}  // namespace qcli::client::http
