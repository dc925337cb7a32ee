#pragma once
// Writing a large kubeconfig document in parts that may be written at once: runs of list items,
// each by its own emitter as a document whose root is a block sequence of just those items, which
// libyaml writes exactly as it writes them inside the document's list. A skeleton document with one
// stand-in item per list holds the rest, and the parts take the stand-ins' places. Empty lists stay
// in the skeleton ("[]"), and the end marker libyaml writes after a text kept with its trailing
// line breaks goes once at the end of the whole, wherever that text was.

#include <cstddef>
#include <expected>
#include <string>
#include <vector>

#include "base/spread.h"
#include "cli/kubeconfig/kubeconfig.h"
#include "cli/kubeconfig/write_kubeconfig_document.h"
#include "cli/kubeconfig/yaml_error.h"

namespace qcli::kubeconfig {

// Items begin .. end - 1 of one list.
struct WritePart {
  EntryList list = EntryList::clusters;
  std::size_t begin = 0;
  std::size_t end = 0;
};

struct PartPlan {
  std::vector<WritePart> parts;  // in document order, covering every non-empty list
  std::size_t text_bytes = 0;    // of all the lists' entries
};

// Cuts each non-empty list after the item that brings its part to `part_bytes` of text or more
// (0: every item a part of its own).
PartPlan plan_parts(const KubeConfig& config, std::size_t part_bytes);

// The same text as the whole document written through one writer. Any failure, rare as it is, is
// reported as that one writer reports it.
std::expected<std::string, YamlError> serialize_in_parts(const KubeConfig& config,
                                                         const PartPlan& plan,
                                                         const base::Spread& spread);

}  // namespace qcli::kubeconfig
