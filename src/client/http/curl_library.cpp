// libcurl, bound when the first request needs it rather than when the module is loaded: libcurl and
// the TLS, Kerberos and LDAP libraries behind it take several milliseconds to map and relocate,
// which help texts and usage errors should not pay. The functions below are the libcurl API the
// client uses; each forwards to the real library, opened once with dlopen. They have hidden
// visibility, so they never stand in for libcurl for anyone else in the process.

#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <cstdarg>
#include <string>

#include "client/dynamic_library.h"

// The variadic forwarders keep libcurl's own signatures, whose last named parameter is an enum;
// clang calls va_start after one undefined, but the enums are int-sized and passed as int on every
// ABI this builds for, as libcurl itself relies on.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wvarargs"
#endif

namespace {

struct CurlApi {
  decltype(&::curl_global_init) global_init = nullptr;
  decltype(&::curl_easy_init) easy_init = nullptr;
  decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&::curl_easy_reset) easy_reset = nullptr;
  decltype(&::curl_easy_setopt) easy_setopt = nullptr;
  decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&::curl_easy_perform) easy_perform = nullptr;
  decltype(&::curl_easy_strerror) easy_strerror = nullptr;
  decltype(&::curl_easy_header) easy_header = nullptr;
  decltype(&::curl_multi_init) multi_init = nullptr;
  decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
  decltype(&::curl_multi_setopt) multi_setopt = nullptr;
  decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&::curl_multi_socket_action) multi_socket_action = nullptr;
  decltype(&::curl_multi_info_read) multi_info_read = nullptr;
  decltype(&::curl_multi_strerror) multi_strerror = nullptr;
  decltype(&::curl_slist_append) slist_append = nullptr;
  decltype(&::curl_slist_free_all) slist_free_all = nullptr;
  decltype(&::curl_free) free = nullptr;
  decltype(&::curl_url) url = nullptr;
  decltype(&::curl_url_cleanup) url_cleanup = nullptr;
  decltype(&::curl_url_set) url_set = nullptr;
  decltype(&::curl_url_get) url_get = nullptr;
  decltype(&::curl_url_strerror) url_strerror = nullptr;
  bool loaded = false;
  std::string failure;
};

void bind(void* library, const char* name, auto& slot, std::string& failure) {
  qcli::client::bind_function(library, name, "libcurl", slot, failure);
}

CurlApi load() {
  CurlApi api;
  void* library = qcli::client::open_library("libcurl.so.4", "libcurl", api.failure);
  if (library == nullptr) return api;
  std::string& f = api.failure;
  bind(library, "curl_global_init", api.global_init, f);
  bind(library, "curl_easy_init", api.easy_init, f);
  bind(library, "curl_easy_cleanup", api.easy_cleanup, f);
  bind(library, "curl_easy_reset", api.easy_reset, f);
  bind(library, "curl_easy_setopt", api.easy_setopt, f);
  bind(library, "curl_easy_getinfo", api.easy_getinfo, f);
  bind(library, "curl_easy_perform", api.easy_perform, f);
  bind(library, "curl_easy_strerror", api.easy_strerror, f);
  bind(library, "curl_easy_header", api.easy_header, f);
  bind(library, "curl_multi_init", api.multi_init, f);
  bind(library, "curl_multi_cleanup", api.multi_cleanup, f);
  bind(library, "curl_multi_setopt", api.multi_setopt, f);
  bind(library, "curl_multi_add_handle", api.multi_add_handle, f);
  bind(library, "curl_multi_remove_handle", api.multi_remove_handle, f);
  bind(library, "curl_multi_socket_action", api.multi_socket_action, f);
  bind(library, "curl_multi_info_read", api.multi_info_read, f);
  bind(library, "curl_multi_strerror", api.multi_strerror, f);
  bind(library, "curl_slist_append", api.slist_append, f);
  bind(library, "curl_slist_free_all", api.slist_free_all, f);
  bind(library, "curl_free", api.free, f);
  bind(library, "curl_url", api.url, f);
  bind(library, "curl_url_cleanup", api.url_cleanup, f);
  bind(library, "curl_url_set", api.url_set, f);
  bind(library, "curl_url_get", api.url_get, f);
  bind(library, "curl_url_strerror", api.url_strerror, f);
  api.loaded = f.empty();
  return api;
}

const CurlApi& api() {
  return qcli::client::loaded_once(&load);
}

// Passes on the value after `option` with the type its number announces, as libcurl itself reads
// it. Multi options stop short of the blob range.
template <class Code, class Handle, class Option>
Code forward_option(Code (*set)(Handle*, Option, ...), Handle* handle, Option option, va_list ap) {
  if (option < CURLOPTTYPE_OBJECTPOINT) return set(handle, option, va_arg(ap, long));
  if (option < CURLOPTTYPE_FUNCTIONPOINT) return set(handle, option, va_arg(ap, void*));
  if (option < CURLOPTTYPE_OFF_T) return set(handle, option, va_arg(ap, void (*)()));
  if (option < CURLOPTTYPE_BLOB) return set(handle, option, va_arg(ap, curl_off_t));
  return set(handle, option, va_arg(ap, void*));
}

}  // namespace

extern "C" {

CURLcode curl_global_init(long flags) {
  return api().loaded ? api().global_init(flags) : CURLE_FAILED_INIT;
}

const char* curl_easy_strerror(CURLcode code) {
  return api().loaded ? api().easy_strerror(code) : api().failure.c_str();
}

CURL* curl_easy_init(void) {
  return api().loaded ? api().easy_init() : nullptr;
}

void curl_easy_cleanup(CURL* handle) {
  if (api().loaded) api().easy_cleanup(handle);
}

void curl_easy_reset(CURL* handle) {
  if (api().loaded) api().easy_reset(handle);
}

CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
  if (!api().loaded) return CURLE_FAILED_INIT;
  va_list ap;
  va_start(ap, option);
  CURLcode rc = forward_option(api().easy_setopt, handle, option, ap);
  va_end(ap);
  return rc;
}

// Every kind of information is written through a pointer.
CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
  if (!api().loaded) return CURLE_FAILED_INIT;
  va_list ap;
  va_start(ap, info);
  CURLcode rc = api().easy_getinfo(handle, info, va_arg(ap, void*));
  va_end(ap);
  return rc;
}

CURLcode curl_easy_perform(CURL* handle) {
  return api().loaded ? api().easy_perform(handle) : CURLE_FAILED_INIT;
}

CURLHcode curl_easy_header(CURL* handle, const char* name, size_t index, unsigned int origin,
                           int request, struct curl_header** header) {
  return api().loaded ? api().easy_header(handle, name, index, origin, request, header)
                      : CURLHE_NOT_BUILT_IN;
}

CURLM* curl_multi_init(void) {
  return api().loaded ? api().multi_init() : nullptr;
}

CURLMcode curl_multi_cleanup(CURLM* multi) {
  return api().loaded ? api().multi_cleanup(multi) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_setopt(CURLM* multi, CURLMoption option, ...) {
  if (!api().loaded) return CURLM_BAD_HANDLE;
  va_list ap;
  va_start(ap, option);
  CURLMcode rc = forward_option(api().multi_setopt, multi, option, ap);
  va_end(ap);
  return rc;
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* easy) {
  return api().loaded ? api().multi_add_handle(multi, easy) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* easy) {
  return api().loaded ? api().multi_remove_handle(multi, easy) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_socket_action(CURLM* multi, curl_socket_t fd, int events, int* running) {
  return api().loaded ? api().multi_socket_action(multi, fd, events, running) : CURLM_BAD_HANDLE;
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* queued) {
  if (!api().loaded) {
    *queued = 0;
    return nullptr;
  }
  return api().multi_info_read(multi, queued);
}

const char* curl_multi_strerror(CURLMcode code) {
  return api().loaded ? api().multi_strerror(code) : api().failure.c_str();
}

struct curl_slist* curl_slist_append(struct curl_slist* list, const char* text) {
  return api().loaded ? api().slist_append(list, text) : nullptr;
}

void curl_slist_free_all(struct curl_slist* list) {
  if (api().loaded) api().slist_free_all(list);
}

void curl_free(void* p) {
  if (api().loaded) api().free(p);
}

CURLU* curl_url(void) {
  return api().loaded ? api().url() : nullptr;
}

void curl_url_cleanup(CURLU* url) {
  if (api().loaded) api().url_cleanup(url);
}

CURLUcode curl_url_set(CURLU* url, CURLUPart part, const char* content, unsigned int flags) {
  return api().loaded ? api().url_set(url, part, content, flags) : CURLUE_OUT_OF_MEMORY;
}

CURLUcode curl_url_get(CURLU* url, CURLUPart part, char** content, unsigned int flags) {
  return api().loaded ? api().url_get(url, part, content, flags) : CURLUE_OUT_OF_MEMORY;
}

const char* curl_url_strerror(CURLUcode code) {
  return api().loaded ? api().url_strerror(code) : api().failure.c_str();
}

}  // extern "C"
