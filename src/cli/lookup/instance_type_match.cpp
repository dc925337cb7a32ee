/*
 * Resolves an instance-type word in three stages, each returning as soon as it yields anything.
 * The first is an exact FID key lookup. The second compares whole names in lower case. The third
 * parses a GPU count and kind, then keeps types with that count whose lower-case name contains the
 * kind. types_where scans the map in its iteration order, so several matches come back unordered.
 */
#include "cli/lookup/instance_type_match.h"

#include <charconv>
#include <cstdint>
#include <optional>

#include "cli/util/unicode.h"

namespace qcli::lookup {
namespace {

struct GpuSpec {
  std::int32_t count;
  // A view into the lowered text it was read from, so it lives only as long as that string.
  std::string_view gpu;
};

// A whole text that is a decimal signed 32-bit integer, with an optional "+" or "-".
std::optional<std::int32_t> signed_count(std::string_view text) {
  // from_chars accepts a leading "-" but not "+", so "+" is stripped by hand. "+-5" is then
  // rejected rather than read as -5.
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('-')) return std::nullopt;
  }
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Empty text, overflow and trailing characters all give none: "8a" stops before "a", and
  // "99999999999" is out of range.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "{N}x{G}", else "{G}.{N}x", else one GPU of `lower` itself.
GpuSpec read_gpu_spec(std::string_view lower) {
  if (const auto x = lower.find('x'); x != std::string_view::npos) {
    // "8xa100" splits at the first "x" into 8 and "a100". "a100.8x" fails here because "a100.8" is
    // not a number.
    if (auto count = signed_count(lower.substr(0, x))) return {*count, lower.substr(x + 1)};
  }
  if (lower.ends_with('x')) {
    if (const auto dot = lower.rfind('.'); dot != std::string_view::npos) {
      // The count lies between the dot and the final "x". For "a100.8x" the dot is at 4, so
      // substr(5, 7-4-2 = 1) gives "8" and the kind "a100". Because the text ends in "x", the dot
      // is never last and the length never goes negative.
      if (auto count = signed_count(lower.substr(dot + 1, lower.size() - dot - 2)))
        return {*count, lower.substr(0, dot)};
    }
  }
  return {1, lower};
}

template <class Keep>
std::vector<InstanceTypeMatch> types_where(const fetched::InstanceTypeMap& types, Keep keep) {
  std::vector<InstanceTypeMatch> matches;
  for (const auto& [fid, type] : types)
    if (keep(type)) matches.push_back({fid, type});
  return matches;
}

}  // namespace

std::vector<InstanceTypeMatch> find_types_by_name_ci(std::string_view lower_name,
                                                     const fetched::InstanceTypeMap& types) {
  return types_where(types, [&](const client::models::InstanceTypeModel& type) {
    return util::unicode_lower(type.name) == lower_name;
  });
}

std::vector<InstanceTypeMatch> find_types_by_gpu_spec(std::int32_t gpu_count,
                                                      std::string_view lower_gpu,
                                                      const fetched::InstanceTypeMap& types) {
  return types_where(types, [&](const client::models::InstanceTypeModel& type) {
    // The kind is a substring test, so "a100" also matches a type named, say, "a100-80gb" with the
    // same GPU count.
    return type.num_gpus == gpu_count && util::unicode_lower(type.name).contains(lower_gpu);
  });
}

std::vector<InstanceTypeMatch> resolve_instance_type(std::string_view type_text,
                                                     const fetched::InstanceTypeMap& types) {
  if (const auto exact = types.find(std::string(type_text)); exact != types.end())
    return {{exact->first, exact->second}};
  const std::string lower = util::unicode_lower(type_text);
  // A type whose name is literally "8xa100" wins here before the word is ever read as a GPU spec.
  if (auto by_name = find_types_by_name_ci(lower, types); !by_name.empty()) return by_name;
  const GpuSpec spec = read_gpu_spec(lower);
  return find_types_by_gpu_spec(spec.count, spec.gpu, types);
}

}  // namespace qcli::lookup
