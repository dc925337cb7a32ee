#pragma once
// A large YAML document read in sections at once, each section by libyaml as a document of its
// own, the results joined into the very document the whole read gives. Only text of the plain
// shape kubectl and our writer produce is cut; anything else, and any section that does not read,
// leaves the whole read to do the work, so that its outcome and messages are the only ones seen.

#include <cstddef>
#include <expected>
#include <optional>
#include <string_view>

#include "base/spread.h"
#include "cli/kubeconfig/yaml_document.h"
#include "cli/kubeconfig/yaml_error.h"

namespace qcli::kubeconfig {

struct YamlSectionSizes {
  std::size_t smallest_input = 256 * 1024;  // a smaller document is read whole
  std::size_t section = 64 * 1024;          // the bytes a section holds at least, but the last
};

// The document read in sections through `spread`, or nothing when the text is not cut or a
// section leaves any doubt; then only the whole read can tell.
std::optional<YamlDocument> read_yaml_sections(std::string_view input, const base::Spread& spread,
                                               const YamlSectionSizes& sizes = {});

// `read_yaml_document(input)`, in sections when they give it.
std::expected<YamlDocument, YamlError> read_yaml_document(std::string_view input,
                                                          const base::Spread& spread,
                                                          const YamlSectionSizes& sizes = {});

}  // namespace qcli::kubeconfig
