#pragma once
// Which instance types a word names: a FID, a name in any case, or a GPU count and kind such as
// "8xa100", "a100.8x" or "a100" (one GPU).

#include <string>
#include <string_view>
#include <vector>

#include "cli/fetched/records.h"

namespace qcli::lookup {

// A type and the FID the map holds it under.
struct InstanceTypeMatch {
  std::string fid;
  client::models::InstanceTypeModel type;
  bool operator==(const InstanceTypeMatch&) const = default;
};

// The exact FID first, then the types of that name in any case, then the types with that GPU count
// and kind. Empty when nothing matches. Several matches come in the map's iteration order,
// which is not defined: whoever shows them must not rely on it.
std::vector<InstanceTypeMatch> resolve_instance_type(std::string_view type_text,
                                                     const fetched::InstanceTypeMap& types);

// The types whose lower-case name equals `lower_name`.
std::vector<InstanceTypeMatch> find_types_by_name_ci(std::string_view lower_name,
                                                     const fetched::InstanceTypeMap& types);

// The types with `gpu_count` GPUs whose lower-case name contains `lower_gpu`.
std::vector<InstanceTypeMatch> find_types_by_gpu_spec(std::int32_t gpu_count,
                                                      std::string_view lower_gpu,
                                                      const fetched::InstanceTypeMap& types);

}  // namespace qcli::lookup
