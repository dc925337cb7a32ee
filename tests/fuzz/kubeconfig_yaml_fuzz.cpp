// Feeds arbitrary bytes to the kubeconfig reader, in both of its ways of reading null lists.
// Besides not crashing, every document that reads must write, read back to equal records, and
// write again to the very same text; the search for entries naming local files runs on it too, as
// on any document a cluster sends.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cli/kubeconfig/kubeconfig_yaml.h"
#include "cli/kubeconfig/local_references.h"

namespace {

using namespace qcli::kubeconfig;

void check(bool condition) {
  if (!condition) std::abort();
}

void round_trip(std::string_view input, NullLists null_lists) {
  const auto config = parse_kubeconfig_yaml(input, null_lists);
  if (!config) return;
  [[maybe_unused]] const auto reference = first_local_reference(*config);
  const auto text = serialize_kube_config(*config);
  check(text.has_value());
  // What is written never holds a null list, so the strict reading takes it.
  const auto again = parse_kubeconfig_yaml(*text);
  check(again.has_value());
  check(*again == *config);
  const auto text_again = serialize_kube_config(*again);
  check(text_again.has_value() && *text_again == *text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  round_trip(input, NullLists::refused);
  round_trip(input, NullLists::read_as_empty);
  return 0;
}
