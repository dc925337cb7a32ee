#pragma once
// Which of the system's certificate stores libcurl trusts: the hashed directory where there is one,
// else the bundle file. Both hold the same certificates where a distribution ships both.

#include <string_view>

#include <curl/curl.h>

namespace qcli::client::http {

// Whether a directory entry is one of the links OpenSSL looks a certificate up by: its subject
// hash in eight lower-case hex digits, a dot and a number ("5ad8a5d6.0").
bool is_hash_link_name(std::string_view name);

// Whether `directory` holds at least one such link.
bool is_hashed_directory(const char* directory);

// Makes `easy` trust the system's store in the cheaper of its two forms (see the source); false
// when libcurl refuses an option.
bool use_system_trust_store(CURL* easy);

}  // namespace qcli::client::http
