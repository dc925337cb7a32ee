#pragma once
// The generic YAML value that carries what the kubeconfig records do not name: null, boolean,
// number, text, sequence, mapping (keys in document order) or a tagged value. Copies are deep.
// Equality is YAML's, not the layout's: mappings in any order, NaN equal to NaN, and a tag equal to
// itself written with one leading "!" more or less.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace qcli::kubeconfig {

class YamlValue;
struct YamlEntry;

using YamlSequence = std::vector<YamlValue>;
using YamlMapping = std::vector<YamlEntry>;

struct YamlNull {};

// A number with the value it stands for and the text it was written as, which is written back.
struct YamlNumber {
  // A non-negative integer, a negative integer or a floating-point number: three kinds that never
  // compare equal to one another.
  std::variant<std::uint64_t, std::int64_t, double> value;
  std::string text;
};

class YamlTagged {
 public:
  YamlTagged(std::string tag, YamlValue value);
  YamlTagged(const YamlTagged& other);
  YamlTagged(YamlTagged&&) noexcept = default;
  YamlTagged& operator=(const YamlTagged& other);
  YamlTagged& operator=(YamlTagged&&) noexcept = default;
  ~YamlTagged();

  const std::string& tag() const { return tag_; }
  const YamlValue& value() const { return *value_; }

 private:
  std::string tag_;
  std::unique_ptr<YamlValue> value_;  // null only once moved from
};

class YamlValue {
 public:
  using Data =
      std::variant<YamlNull, bool, YamlNumber, std::string, YamlSequence, YamlMapping, YamlTagged>;

  YamlValue() = default;
  YamlValue(Data data);  // NOLINT: a value is its data

  const Data& data() const { return data_; }
  template <class T>
  const T* get() const {
    return std::get_if<T>(&data_);
  }

  friend bool operator==(const YamlValue& left, const YamlValue& right);

 private:
  Data data_;
};

struct YamlEntry {
  YamlValue key;
  YamlValue value;
  bool operator==(const YamlEntry&) const = default;
};

// Defined once a mapping's entry is complete: building the data may destroy one.
inline YamlValue::YamlValue(Data data) : data_(std::move(data)) {}

// A hash that agrees with equality: equal values hash alike.
std::size_t yaml_hash(const YamlValue& value);

// The tag as equality sees it: one leading "!" dropped from a tag longer than "!".
std::string_view comparable_tag(std::string_view tag);

// The position of the first key that repeats an earlier key of the same mapping, if any.
std::optional<std::size_t> first_repeated_key(const YamlMapping& mapping);

}  // namespace qcli::kubeconfig
