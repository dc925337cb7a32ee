// The ICU functions the program calls, each forwarding to the real library, opened with dlopen on
// first use. ICU versions its exported names ("u_charType_72"); the header's renaming macros give
// the names of the version we were built against. Like the libcurl forwarders, these have hidden
// visibility in the module, so they never stand in for ICU for anyone else in the process.

#include "client/unicode/icu_library.h"

#include <unicode/uchar.h>
#include <unicode/uvernum.h>

#include <string>

#include "client/dynamic_library.h"

#define QCLI_ICU_TEXT_(x) #x
#define QCLI_ICU_TEXT(x) QCLI_ICU_TEXT_(x)

namespace {

constexpr const char* kLibrary = "libicuuc.so." QCLI_ICU_TEXT(U_ICU_VERSION_MAJOR_NUM);

struct IcuApi {
  decltype(&::u_charType) char_type = nullptr;
  decltype(&::u_hasBinaryProperty) has_binary_property = nullptr;
  decltype(&::u_getIntPropertyValue) int_property_value = nullptr;
  std::string failure;  // empty once every function is bound
};

void bind(void* library, const char* name, auto& slot, std::string& failure) {
  qcli::client::bind_function(library, name, kLibrary, slot, failure);
}

IcuApi load() {
  IcuApi api;
  void* library = qcli::client::open_library(kLibrary, "ICU", api.failure);
  if (library == nullptr) return api;
  // The macros turn each plain name into its versioned export.
  bind(library, QCLI_ICU_TEXT(u_charType), api.char_type, api.failure);
  bind(library, QCLI_ICU_TEXT(u_hasBinaryProperty), api.has_binary_property, api.failure);
  bind(library, QCLI_ICU_TEXT(u_getIntPropertyValue), api.int_property_value, api.failure);
  return api;
}

const IcuApi& api() {
  return qcli::client::loaded_once(&load);
}

}  // namespace

namespace qcli::client {

std::expected<void, std::string> bind_unicode_library() {
  if (!api().failure.empty()) return std::unexpected(api().failure);
  return {};
}

}  // namespace qcli::client

// Commands bind ICU before they run, so these answer from ICU. Should a caller reach them while
// ICU is missing, they describe every character as an unassigned one without properties.
extern "C" {

int8_t u_charType(UChar32 c) {
  return api().failure.empty() ? api().char_type(c) : static_cast<int8_t>(U_UNASSIGNED);
}

UBool u_hasBinaryProperty(UChar32 c, UProperty which) {
  return api().failure.empty() ? api().has_binary_property(c, which) : false;
}

int32_t u_getIntPropertyValue(UChar32 c, UProperty which) {
  return api().failure.empty() ? api().int_property_value(c, which) : 0;
}

}  // extern "C"
