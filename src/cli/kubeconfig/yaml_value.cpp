/*
 * Equality and hashing for generic YAML values, plus the deep-copying members of the tagged value.
 * operator== first checks that both sides hold the same alternative, then an EqualVisitor compares
 * contents by YAML's rules: numbers by kind, mappings in any order, tags ignoring one leading "!".
 * yaml_hash is built the same way from HashVisitor so that values equal under operator== hash
 * alike. That agreement lets KeyHash and KeyEqual put key pointers into hashed containers, both
 * for comparing mappings and for finding a repeated key.
 */
#include "cli/kubeconfig/yaml_value.h"

#include <cmath>
#include <functional>
#include <unordered_map>
#include <unordered_set>

namespace qcli::kubeconfig {
namespace {

// Folds one hash into a running seed; the shifts make the result depend on the order of calls, so
// whatever is hashed through it in sequence is order-sensitive.
std::size_t mix(std::size_t seed, std::size_t hash) {
  return seed ^ (hash + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

bool numbers_equal(const YamlNumber& left, const YamlNumber& right) {
  // An unsigned, a signed and a floating-point value never compare equal even when they stand for
  // the same number, so "1" and "1.0" differ.
  if (left.value.index() != right.value.index()) return false;
  if (const auto* a = std::get_if<double>(&left.value)) {
    const double b = std::get<double>(right.value);
    // Every NaN equals every NaN here, unlike plain ==, while -0.0 == 0.0 already holds without
    // help.
    return (std::isnan(*a) && std::isnan(b)) || *a == b;
  }
  return left.value == right.value;
}

std::size_t number_hash(const YamlNumber& number) {
  if (const auto* d = std::get_if<double>(&number.value)) {
    // All NaNs share one fixed hash, so the NaNs that numbers_equal treats as equal also hash
    // alike.
    if (std::isnan(*d)) return 0x7ff8;
    return std::hash<double>()(*d == 0.0 ? 0.0 : *d);  // -0.0 equals 0.0
  }
  if (const auto* u = std::get_if<std::uint64_t>(&number.value))
    return std::hash<std::uint64_t>()(*u);
  // Passed through mix, so a negative integer's hash is not just std::hash of its value.
  return mix(1, std::hash<std::int64_t>()(std::get<std::int64_t>(number.value)));
}

struct KeyHash {
  std::size_t operator()(const YamlValue* value) const { return yaml_hash(*value); }
};
struct KeyEqual {
  bool operator()(const YamlValue* left, const YamlValue* right) const { return *left == *right; }
};

// Each key of `right` once; a key of `left` found in it must map to an equal value. With no
// repeated keys on either side and equal sizes, that makes the two mappings equal.
bool mappings_equal(const YamlMapping& left, const YamlMapping& right) {
  if (left.size() != right.size()) return false;
  // Keyed by pointers into `right`, which stay valid because `right` is not changed during the
  // call.
  std::unordered_map<const YamlValue*, const YamlValue*, KeyHash, KeyEqual> index;
  index.reserve(right.size());
  for (const YamlEntry& entry : right) index.emplace(&entry.key, &entry.value);
  for (const YamlEntry& entry : left) {
    const auto found = index.find(&entry.key);
    if (found == index.end() || !(*found->second == entry.value)) return false;
  }
  return true;
}

struct EqualVisitor {
  // The other side's data; operator== has already checked that it holds the same alternative, so
  // each std::get below finds its type.
  const YamlValue::Data& right;

  bool operator()(const YamlNull&) const { return true; }
  bool operator()(bool left) const { return left == std::get<bool>(right); }
  bool operator()(const YamlNumber& left) const {
    return numbers_equal(left, std::get<YamlNumber>(right));
  }
  bool operator()(const std::string& left) const { return left == std::get<std::string>(right); }
  // Sequences compare item by item in order, through operator== on each item.
  bool operator()(const YamlSequence& left) const { return left == std::get<YamlSequence>(right); }
  bool operator()(const YamlMapping& left) const {
    return mappings_equal(left, std::get<YamlMapping>(right));
  }
  bool operator()(const YamlTagged& left) const {
    const auto& other = std::get<YamlTagged>(right);
    // "!local" and "local" match, since comparable_tag drops one leading "!" from each.
    return comparable_tag(left.tag()) == comparable_tag(other.tag()) &&
           left.value() == other.value();
  }
};

struct HashVisitor {
  std::size_t operator()(const YamlNull&) const { return 0; }
  std::size_t operator()(bool value) const { return value ? 1 : 2; }
  std::size_t operator()(const YamlNumber& value) const { return number_hash(value); }
  std::size_t operator()(const std::string& value) const { return std::hash<std::string>()(value); }
  std::size_t operator()(const YamlSequence& value) const {
    std::size_t seed = value.size();
    // Order matters here, matching sequence equality, so [1, 2] and [2, 1] are not bound to hash
    // alike.
    for (const YamlValue& item : value) seed = mix(seed, yaml_hash(item));
    return seed;
  }
  // A sum does not depend on the order of the entries.
  std::size_t operator()(const YamlMapping& value) const {
    std::size_t sum = value.size();
    for (const YamlEntry& entry : value) sum += mix(yaml_hash(entry.key), yaml_hash(entry.value));
    return sum;
  }
  std::size_t operator()(const YamlTagged& value) const {
    return mix(std::hash<std::string_view>()(comparable_tag(value.tag())),
               yaml_hash(value.value()));
  }
};

}  // namespace

YamlTagged::YamlTagged(std::string tag, YamlValue value)
    : tag_(std::move(tag)), value_(std::make_unique<YamlValue>(std::move(value))) {}

YamlTagged::YamlTagged(const YamlTagged& other)
    : tag_(other.tag_), value_(std::make_unique<YamlValue>(*other.value_)) {}

YamlTagged& YamlTagged::operator=(const YamlTagged& other) {
  // Builds the deep copy first and only then move-assigns it, so a copy that throws leaves *this
  // unchanged.
  if (this != &other) *this = YamlTagged(other);
  return *this;
}

// Defined here, where YamlValue is complete, because destroying the unique_ptr needs the full
// type.
YamlTagged::~YamlTagged() = default;

bool operator==(const YamlValue& left, const YamlValue& right) {
  if (left.data_.index() != right.data_.index()) return false;
  return std::visit(EqualVisitor{right.data_}, left.data_);
}

std::size_t yaml_hash(const YamlValue& value) {
  // The alternative's index is mixed in, so null and an empty sequence, both 0 in HashVisitor,
  // still hash apart.
  return mix(value.data().index(), std::visit(HashVisitor{}, value.data()));
}

std::string_view comparable_tag(std::string_view tag) {
  // "!x" becomes "x", while "!" alone and "x" stay as they are.
  return tag.size() > 1 && tag.front() == '!' ? tag.substr(1) : tag;
}

std::optional<std::size_t> first_repeated_key(const YamlMapping& mapping) {
  std::unordered_set<const YamlValue*, KeyHash, KeyEqual> seen;
  seen.reserve(mapping.size());
  for (std::size_t i = 0; i < mapping.size(); ++i) {
    // insert fails on a key equal to one already seen; keys a, b, a give position 2.
    if (!seen.insert(&mapping[i].key).second) return i;
  }
  return std::nullopt;
}

}  // namespace qcli::kubeconfig
