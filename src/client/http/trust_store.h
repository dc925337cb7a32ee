#pragma once
// The certificates one client trusts: OpenSSL's default store, which is SSL_CERT_FILE and
// SSL_CERT_DIR where they are set, each in place of its counterpart, and else the system's bundle
// file and hashed directory (libcurl's built-in paths). Read the cheap way: the directory on
// demand first, the bundle only when the directory lacks what a handshake needs.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <curl/curl.h>
#include <openssl/ossl_typ.h>

namespace qcli::client::http {

// Whether a directory entry is one of the links OpenSSL looks a certificate up by: its subject
// hash in eight lower-case hex digits, a dot and a number ("5ad8a5d6.0").
bool is_hash_link_name(std::string_view name);

// Whether one of `directories` (separated by ':', as OpenSSL reads SSL_CERT_DIR) holds at least
// one such link.
bool is_hashed_directory(std::string_view directories);

class TrustStore {
 public:
  // Takes SSL_CERT_FILE and SSL_CERT_DIR from the environment now.
  TrustStore();
  ~TrustStore();
  TrustStore(const TrustStore&) = delete;
  TrustStore& operator=(const TrustStore&) = delete;

  // Makes `easy` trust this store; false when libcurl refuses an option. The store must outlive
  // every connection `easy` opens.
  bool apply(CURL* easy);

 private:
  enum class Form { Unresolved, Directory, File, Builtin };
  struct Certificates;

  void resolve(CURL* easy);
  bool add_file_to(X509_STORE* store) noexcept;

  // libcurl's and OpenSSL's callbacks: none lets an exception out.
  static CURLcode on_ssl_context(CURL*, void* ssl_context, void* self) noexcept;
  static int verify_chain(X509_STORE_CTX* context, void* self) noexcept;

  std::optional<std::string> file_setting_;
  std::optional<std::string> directory_setting_;
  Form form_ = Form::Unresolved;
  std::string file_;
  std::string directory_;
  std::unique_ptr<Certificates> file_certificates_;  // the file as read on the first miss
};

}  // namespace qcli::client::http
