/*
 * Test helpers that read YAML text into a YamlValue or a KubeConfig and write a YamlValue back as
 * text. A read failure is recorded with ADD_FAILURE and an empty default is returned, so one bad
 * case does not end the rest of a test. PrintTo lets gtest show values as written YAML.
 */
#include "yaml_support.h"

#include <gtest/gtest.h>

#include "cli/kubeconfig/yaml_document.h"
#include "cli/kubeconfig/yaml_value_reading.h"
#include "cli/kubeconfig/yaml_writer.h"

namespace qcli::kubeconfig {

YamlValue yaml(std::string_view text) {
  auto document = read_yaml_document(text);
  if (!document || !document->root) {
    ADD_FAILURE() << "no document in " << text;
    return {};
  }
  auto value = read_yaml_value(*document, *document->root);
  if (!value) {
    ADD_FAILURE() << value.error().message << " in " << text;
    return {};
  }
  return std::move(*value);
}

KubeConfig parsed(std::string_view input, NullLists null_lists) {
  auto config = parse_kubeconfig_yaml(input, null_lists);
  if (!config) {
    ADD_FAILURE() << config.error().message << " in:\n" << input;
    return {};
  }
  return std::move(*config);
}

std::string written(const YamlValue& value) {
  YamlWriter writer;
  writer.value(value);
  // finish is called on the moved writer, so the writer is not used after this line.
  auto text = std::move(writer).finish();
  // A writer failure comes back as its message in angle brackets, so tests can compare it as an
  // ordinary string.
  return text ? *text : "<" + text.error().message + ">";
}

void PrintTo(const YamlValue& value, std::ostream* out) {
  *out << written(value);
}

}  // namespace qcli::kubeconfig
