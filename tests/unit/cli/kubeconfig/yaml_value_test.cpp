/*
 * Checks how YAML text becomes a YamlValue. The cases cover which scalars resolve to null,
 * booleans, integers, floats or text, with or without explicit tags, and how equality and
 * yaml_hash treat mapping order, NaN, number kinds and tags. They also check that copies are deep
 * and which documents the reader refuses. Almost every case reads through the yaml helper, so a
 * document that fails to read shows as a test failure and compares as a default value.
 */
#include "cli/kubeconfig/yaml_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "cli/kubeconfig/yaml_document.h"
#include "cli/kubeconfig/yaml_value_reading.h"
#include "yaml_support.h"

namespace qcli::kubeconfig {
namespace {

// Expected-value builders. Each number is given an empty text, and that text does not take part in
// equality: "0x10" and "16" compare equal, though each keeps its own spelling.
YamlValue text(std::string_view value) {
  return YamlValue(std::string(value));
}
// An unsigned whole number. "-0" reads as whole(0), not as a negative.
YamlValue whole(std::uint64_t value) {
  return YamlValue(YamlNumber{value, ""});
}
// A signed number kept apart from whole: "-1" never equals 18446744073709551615, though both fit
// 64 bits.
YamlValue negative(std::int64_t value) {
  return YamlValue(YamlNumber{value, ""});
}
// A double. "1" and "1.0" stay different kinds and never compare equal.
YamlValue floating(double value) {
  return YamlValue(YamlNumber{value, ""});
}
const YamlValue kNull = YamlValue(YamlNull{});
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// One scalar as written and the value it must resolve to.
struct ResolveCase {
  std::string_view yaml_text;
  YamlValue expected;
};

// Only lower, capitalised or upper-case spellings count, so "nULL" and "tRUE" stay texts, and
// "yes" is a text under this schema. One past the uint64 maximum (18446744073709551616) and one
// past the int64 minimum fall back to floats. "1e999" overflows to infinity and "1e-999"
// underflows to 0.0. "0b11" and "1_000" stay texts. "!!binary" is kept as a tagged value under its
// full tag name, while a local tag such as "!local" keeps its leading "!".
TEST(YamlValue, ScalarsResolveByTheCoreSchema) {
  const ResolveCase cases[] = {
      {"~", kNull},
      {"null", kNull},
      {"Null", kNull},
      {"NULL", kNull},
      {"nULL", text("nULL")},
      {"'null'", text("null")},
      {"true", YamlValue(true)},
      {"False", YamlValue(false)},
      {"TRUE", YamlValue(true)},
      {"tRUE", text("tRUE")},
      {"yes", text("yes")},
      {"6443", whole(6443)},
      {"+12", whole(12)},
      {"-0", whole(0)},
      {"-12", negative(-12)},
      {"0x1F", whole(31)},
      {"0o17", whole(15)},
      {"0b11", text("0b11")},
      {"0x", text("0x")},
      {"1_000", text("1_000")},
      {"12:30", text("12:30")},
      {"18446744073709551615", whole(std::numeric_limits<std::uint64_t>::max())},
      {"18446744073709551616", floating(18446744073709551616.0)},
      {"-9223372036854775808", negative(std::numeric_limits<std::int64_t>::min())},
      {"-9223372036854775809", floating(-9223372036854775809.0)},
      {"1.5", floating(1.5)},
      {".5", floating(0.5)},
      {"+1.", floating(1.0)},
      {"1e3", floating(1000.0)},
      {"1e999", floating(kInfinity)},
      {"-1e999", floating(-kInfinity)},
      {"1e-999", floating(0.0)},
      {"-.inf", floating(-kInfinity)},
      {".Inf", floating(kInfinity)},
      {"1e", text("1e")},
      {".", text(".")},
      {"\"6443\"", text("6443")},
      {"!!str 6443", text("6443")},
      {"! 6443", text("6443")},
      {"!!float 2", floating(2.0)},
      {"!!int 0x10", whole(16)},
      {"!!null ''", kNull},
      {"!!bool True", YamlValue(true)},
      {"!!binary aGk=", YamlValue(YamlTagged("tag:yaml.org,2002:binary", text("aGk=")))},
      {"!local 7", YamlValue(YamlTagged("!local", whole(7)))},
      {"!local '7'", YamlValue(YamlTagged("!local", text("7")))},
      {"!local [a]", YamlValue(YamlTagged("!local", YamlValue(YamlSequence{text("a")})))},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(yaml(c.yaml_text), c.expected) << c.yaml_text;
  }
  // NaN is checked on the stored double itself, through std::get<double> on the number's variant,
  // rather than through YamlValue equality.
  EXPECT_TRUE(std::isnan(std::get<double>(yaml(".NaN").get<YamlNumber>()->value)));
}

// The value of "0x1F" is 31, but the text keeps the original spelling so a writer can reproduce
// it.
TEST(YamlValue, NumbersKeepTheTextTheyWereWrittenAs) {
  EXPECT_EQ(yaml("0x1F").get<YamlNumber>()->text, "0x1F");
  EXPECT_EQ(yaml("1e3").get<YamlNumber>()->text, "1e3");
}

struct EqualityCase {
  std::string_view left;
  std::string_view right;
  bool equal;
};

// Each pair is compared both ways, which catches an equality that holds in only one direction.
TEST(YamlValue, EqualityIsYamlsNotTheLayouts) {
  const EqualityCase cases[] = {
      // Mappings in any order, at any depth; sequences in order.
      {"{b: 1, a: 2}", "{a: 2, b: 1}", true},
      {"{a: {y: 1, x: [1, 2]}}", "{a: {x: [1, 2], y: 1}}", true},
      {"{a: 1}", "{a: 1, b: 2}", false},
      {"{a: 1, b: 2}", "{a: 1, c: 2}", false},
      {"{a: 1, b: 2}", "{a: 1, b: 3}", false},
      {"[1, 2]", "[2, 1]", false},
      {"[1, 2]", "[1, 2, 3]", false},
      // NaN equals NaN; numbers of different kinds never compare equal.
      {".nan", ".NaN", true},
      {"{x: .nan}", "{x: .NAN}", true},
      {".nan", "1.0", false},
      {"1", "1.0", false},
      {"1.0", "!!float 1", true},
      {"0x10", "16", true},
      {"-0.0", "0.0", true},
      {"-1", "18446744073709551615", false},
      // Kinds: a text is not the number or null it spells.
      {"'1'", "1", false},
      {"~", "''", false},
      {"~", "null", true},
      {"{1: a}", "{'1': a}", false},
      {"true", "'true'", false},
      // Tags: one leading "!" dropped from a tag longer than "!".
      {"!foo x", "!<foo> x", true},
      {"!foo x", "!bar x", false},
      {"!foo x", "x", false},
      {"!foo x", "!foo y", false},
      {"!!str 1", "'1'", true},
      {"!!binary aGk=", "!<tag:yaml.org,2002:binary> aGk=", true},
  };
  for (const auto& c : cases) {
    const YamlValue left = yaml(c.left);
    const YamlValue right = yaml(c.right);
    EXPECT_EQ(left == right, c.equal) << c.left << " vs " << c.right;
    EXPECT_EQ(right == left, c.equal) << c.right << " vs " << c.left;
    if (c.equal) {
      // Equal values must hash equal. Unequal pairs are not checked, since different values may
      // share a hash.
      EXPECT_EQ(yaml_hash(left), yaml_hash(right)) << c.left << " vs " << c.right;
    }
  }
}

// Builds 65-entry mappings in opposite orders. forward is "{k0: 0, k1: 1, ..., k63: 63, last: 0}".
// backward grows from "}": after i=1 it is ", k1: 1, k0: 0}", and it ends as "{last: 0, k63: 63,
// ..., k0: 0}".
TEST(YamlValue, LargeMappingsCompareWhateverTheirOrder) {
  std::string forward = "{";
  std::string backward = "}";
  for (int i = 0; i < 64; ++i) {
    forward += "k" + std::to_string(i) + ": " + std::to_string(i) + ", ";
    backward = ", k" + std::to_string(i) + ": " + std::to_string(i) + backward;
  }
  forward += "last: 0}";
  backward = "{last: 0" + backward;
  EXPECT_EQ(yaml(forward), yaml(backward));
  std::string changed = forward;
  // "k7: 7" occurs once, because keys only go up to k63. Replacing it changes one value and leaves
  // the keys alone.
  changed.replace(changed.find("k7: 7"), 5, "k7: 8");
  EXPECT_NE(yaml(changed), yaml(backward));
}

// Reassigning the copy must leave the original untouched, and copying a tagged value must give its
// inner value a new address with equal contents.
TEST(YamlValue, CopiesAreDeep) {
  const YamlValue original = yaml("!t {a: [1, {b: c}]}");
  YamlValue copy = original;
  copy = YamlValue(YamlTagged("!t", YamlValue(YamlMapping{})));
  EXPECT_EQ(original, yaml("!t {a: [1, {b: c}]}"));
  const YamlTagged tagged = *original.get<YamlTagged>();
  EXPECT_NE(&tagged.value(), &original.get<YamlTagged>()->value());
  EXPECT_EQ(tagged.value(), original.get<YamlTagged>()->value());
}

TEST(YamlValue, ReadingRefusesRepeatedKeysAndMisfitTags) {
  const std::string_view cases[][2] = {
      {"{a: 1, a: 2}", "a mapping key written twice at line 1 column 8"},
      {"x: {y: 1}\nz:\n  q: 1\n  q: 2\n", "a mapping key written twice at line 4 column 3"},
      {"{? [1, 2] : a, ? [1, 2] : b}", "a mapping key written twice"},
      {"{.nan: a, .NaN: b}", "a mapping key written twice"},
      {"!!int abc", "\"abc\" does not fit the tag !!int"},
      {"!!int 1.5", "does not fit the tag !!int"},
      {"!!null x", "does not fit the tag !!null"},
      {"!!bool yes", "does not fit the tag !!bool"},
      {"!!map x", "a scalar tagged !!map"},
      {"!!str [1]", "a sequence tagged !!str"},
      {"!!seq {a: 1}", "a mapping tagged !!seq"},
  };
  // The document itself reads (see the ASSERT_TRUE below), so each refusal comes from
  // read_yaml_value, and the expected message only has to appear within the error.
  for (const auto& [input, message] : cases) {
    auto document = read_yaml_document(input);
    ASSERT_TRUE(document) << input;
    auto value = read_yaml_value(*document, *document->root);
    ASSERT_FALSE(value) << input;
    EXPECT_NE(value.error().message.find(message), std::string::npos)
        << input << ": " << value.error().message;
  }
  // Different keys that only look alike are kept.
  EXPECT_EQ(yaml("{1: a, '1': b, 1.0: c}").get<YamlMapping>()->size(), 3u);
}

}  // namespace
}  // namespace qcli::kubeconfig
