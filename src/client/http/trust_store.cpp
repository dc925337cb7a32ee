#include "client/http/trust_store.h"

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

namespace qcli::client::http {
namespace {

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};
struct StoreContextFree {
  void operator()(X509_STORE_CTX* context) const { X509_STORE_CTX_free(context); }
};
struct BioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};

bool holds_hash_link(const std::string& directory) {
  std::unique_ptr<DIR, DirCloser> dir(::opendir(directory.c_str()));
  if (!dir) return false;
  while (const dirent* entry = ::readdir(dir.get())) {
    if (is_hash_link_name(entry->d_name)) return true;
  }
  return false;
}

std::optional<std::string> setting(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

std::string builtin_path(CURL* easy, CURLINFO which) {
  char* path = nullptr;
  if (curl_easy_getinfo(easy, which, &path) != CURLE_OK || path == nullptr) return {};
  return path;
}

// The outcomes of building a chain that found no trust anchor for it in the store as it stood: a
// certificate of the file could still be one.
bool lacks_trust_anchor(int error) {
  return error == X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT ||
         error == X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY ||
         error == X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT ||
         error == X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN;
}

// Verifies the chain of `failed` again, as libssl set it up, in a context of its own (one context
// verifies once), and leaves the outcome in `failed`, where libssl reads it.
int verify_again(X509_STORE_CTX* failed) {
  std::unique_ptr<X509_STORE_CTX, StoreContextFree> retry(X509_STORE_CTX_new());
  const int ssl_index = SSL_get_ex_data_X509_STORE_CTX_idx();
  if (!retry ||
      X509_STORE_CTX_init(retry.get(), X509_STORE_CTX_get0_store(failed),
                          X509_STORE_CTX_get0_cert(failed),
                          X509_STORE_CTX_get0_untrusted(failed)) != 1 ||
      X509_VERIFY_PARAM_set1(X509_STORE_CTX_get0_param(retry.get()),
                             X509_STORE_CTX_get0_param(failed)) != 1 ||
      X509_STORE_CTX_set_ex_data(retry.get(), ssl_index,
                                 X509_STORE_CTX_get_ex_data(failed, ssl_index)) != 1) {
    return 0;  // `failed` keeps its own outcome
  }
  X509_STORE_CTX_set_verify_cb(retry.get(), X509_STORE_CTX_get_verify_cb(failed));
  const int verdict = X509_verify_cert(retry.get());
  X509_STORE_CTX_set_error(failed, X509_STORE_CTX_get_error(retry.get()));
  X509_STORE_CTX_set_error_depth(failed, X509_STORE_CTX_get_error_depth(retry.get()));
  X509_STORE_CTX_set0_verified_chain(failed, X509_STORE_CTX_get1_chain(retry.get()));
  return verdict;
}

}  // namespace

// The file's certificates and revocation lists, read once per client: a connection's store is
// libcurl's own, made afresh for each connection, and parsing the system's bundle costs 24-34 ms
// of processor time where adding what was parsed costs well under one.
struct TrustStore::Certificates {
  ~Certificates() { sk_X509_INFO_pop_free(items, X509_INFO_free); }
  STACK_OF(X509_INFO) * items = nullptr;  // null when the file could not be read
};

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

bool is_hashed_directory(std::string_view directories) {
  while (true) {
    const std::size_t end = std::min(directories.find(':'), directories.size());
    if (end > 0 && holds_hash_link(std::string(directories.substr(0, end)))) return true;
    if (end == directories.size()) return false;
    directories.remove_prefix(end + 1);
  }
}

// The variables' names are OpenSSL's own, as its default paths read them.
TrustStore::TrustStore()
    : file_setting_(setting(X509_get_default_cert_file_env())),
      directory_setting_(setting(X509_get_default_cert_dir_env())) {}

TrustStore::~TrustStore() = default;

// Trusting the bundle, OpenSSL parses all of it before the first handshake (144 certificates here:
// 24-34 ms of processor time on its own, 27-47 ms of the first handshake), so that a cold HTTPS
// `instance list` took 54-84 ms against 35 ms over plain HTTP. From the hashed directory OpenSSL
// reads only the certificates a handshake asks for, by subject hash: `instance list` and
// `k8s list` took 0.48-0.53x the time. The directory is therefore read first, and the file only
// when a chain finds no trust anchor there: a CA appended to the bundle without a hash link (the
// usual step in a container image) or named by SSL_CERT_FILE alone is still trusted, at the cost
// of reading the bundle (a cold `instance list` so trusted took 2.2-2.7x its time over plain HTTP).
// Without hash links the directory would lack every issuer, and the file is read up front.
void TrustStore::resolve(CURL* easy) {
  file_ = file_setting_ ? *file_setting_ : builtin_path(easy, CURLINFO_CAINFO);
  directory_ = directory_setting_ ? *directory_setting_ : builtin_path(easy, CURLINFO_CAPATH);
  if (!directory_.empty() && is_hashed_directory(directory_)) {
    form_ = Form::Directory;
  } else if (!file_.empty()) {
    form_ = Form::File;
  } else if (!directory_.empty()) {
    form_ = Form::Directory;
  } else {
    form_ = Form::Builtin;
  }
}

bool TrustStore::apply(CURL* easy) {
  if (form_ == Form::Unresolved) resolve(easy);
  switch (form_) {
    case Form::Directory:
      return curl_easy_setopt(easy, CURLOPT_CAINFO, nullptr) == CURLE_OK &&
             curl_easy_setopt(easy, CURLOPT_CAPATH, directory_.c_str()) == CURLE_OK &&
             curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &TrustStore::on_ssl_context) ==
                 CURLE_OK &&
             curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, this) == CURLE_OK;
    case Form::File:
      return curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr) == CURLE_OK &&
             curl_easy_setopt(easy, CURLOPT_CAINFO, file_.c_str()) == CURLE_OK;
    case Form::Builtin:
    case Form::Unresolved:
      return true;
  }
  return true;
}

CURLcode TrustStore::on_ssl_context(CURL*, void* ssl_context, void* self) noexcept {
  SSL_CTX_set_cert_verify_callback(static_cast<SSL_CTX*>(ssl_context), &TrustStore::verify_chain,
                                   self);
  return CURLE_OK;
}

// OpenSSL's own verification, against the store as libcurl made it (the directory); on a chain
// without a trust anchor there, once more with the file's certificates added to the store.
int TrustStore::verify_chain(X509_STORE_CTX* context, void* self) noexcept {
  const int verdict = X509_verify_cert(context);
  if (verdict > 0 || !lacks_trust_anchor(X509_STORE_CTX_get_error(context))) return verdict;
  auto* trust = static_cast<TrustStore*>(self);
  if (!trust->add_file_to(X509_STORE_CTX_get0_store(context))) return verdict;
  return verify_again(context);
}

// Adds the file's certificates and revocation lists to `store`, as OpenSSL's own loading of a
// file would; false when the file holds none. OpenSSL's error queue is left as it was found:
// libcurl reads the handshake's failure from it.
bool TrustStore::add_file_to(X509_STORE* store) noexcept {
  ERR_set_mark();
  if (!file_certificates_ && !file_.empty()) {
    auto read = std::unique_ptr<Certificates>(new (std::nothrow) Certificates);
    std::unique_ptr<BIO, BioFree> bio(BIO_new_file(file_.c_str(), "r"));
    if (read && bio) read->items = PEM_X509_INFO_read_bio(bio.get(), nullptr, nullptr, nullptr);
    file_certificates_ = std::move(read);
  }
  bool added = false;
  STACK_OF(X509_INFO)* items = file_certificates_ ? file_certificates_->items : nullptr;
  for (int i = 0; i < sk_X509_INFO_num(items); ++i) {
    const X509_INFO* item = sk_X509_INFO_value(items, i);
    if (item->x509 != nullptr) added |= X509_STORE_add_cert(store, item->x509) == 1;
    if (item->crl != nullptr) added |= X509_STORE_add_crl(store, item->crl) == 1;
  }
  ERR_pop_to_mark();
  return added;
}

}  // namespace qcli::client::http
