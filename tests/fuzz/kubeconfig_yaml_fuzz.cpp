// Feeds arbitrary bytes to the kubeconfig reader, in both of its ways of reading null lists.
// Besides not crashing, every document that reads must write, read back to equal records, and
// write again to the very same text; written in parts of one list item each, it must give that
// text too. Read in sections, however small, a document is the one the whole read gives, or the
// read fails as the whole read does.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/spread.h"
#include "cli/kubeconfig/kubeconfig_yaml.h"
#include "cli/kubeconfig/serialize_in_parts.h"
#include "cli/kubeconfig/yaml_document.h"
#include "cli/kubeconfig/yaml_sections.h"

namespace {

using namespace qcli::kubeconfig;

void check(bool condition) {
  if (!condition) std::abort();
}

void round_trip(std::string_view input, NullLists null_lists) {
  const auto config = parse_kubeconfig_yaml(input, null_lists);
  if (!config) return;
  const auto text = serialize_kube_config(*config);
  check(text.has_value());
  const auto in_parts =
      serialize_in_parts(*config, plan_parts(*config, 0), qcli::base::run_in_turn);
  check(in_parts.has_value() && *in_parts == *text);
  // What is written never holds a null list, so the strict reading takes it.
  const auto again = parse_kubeconfig_yaml(*text);
  check(again.has_value());
  check(*again == *config);
  const auto text_again = serialize_kube_config(*again);
  check(text_again.has_value() && *text_again == *text);
}

// Every line a section may start at starts one.
void sections_read_as_whole(std::string_view input) {
  const YamlSectionSizes every_cut{.smallest_input = 0, .section = 1};
  const auto whole = read_yaml_document(input);
  if (const auto sections = read_yaml_sections(input, qcli::base::run_in_turn, every_cut)) {
    check(whole.has_value() && *sections == *whole);
  }
  const auto read = read_yaml_document(input, qcli::base::run_in_turn, every_cut);
  check(read.has_value() == whole.has_value());
  check(read ? *read == *whole : read.error().message == whole.error().message);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  round_trip(input, NullLists::refused);
  round_trip(input, NullLists::read_as_empty);
  sections_read_as_whole(input);
  return 0;
}
