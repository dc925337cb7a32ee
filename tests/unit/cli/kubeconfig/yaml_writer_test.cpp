/*
 * Checks YamlWriter output. The cases cover which texts it quotes so that they read back as texts
 * here and in YAML 1.1 readers, how line breaks become literal blocks, and that awkward texts
 * survive a round trip. They also check that values keep their kind, number spelling, tags and
 * block layout, and the messages given for what cannot be written. Most cases compare the exact
 * text and also read it back through the yaml helper.
 */
#include "cli/kubeconfig/yaml_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "yaml_support.h"

namespace qcli::kubeconfig {
namespace {

// Writes the one-entry mapping {k: value} through the writer's streaming calls, so each result
// starts with "k: " and the text is tested in the value position.
std::string written_text(std::string_view value) {
  YamlWriter writer;
  writer.begin_mapping();
  writer.text("k");
  writer.text(value);
  writer.end_mapping();
  auto text = std::move(writer).finish();
  return text ? *text : "<" + text.error().message + ">";
}

// Each case must produce exactly this text and also read back as {k: value}. The second check is
// what proves a quoted or plain form keeps the original text.
TEST(YamlWriter, QuotesTextsThatWouldReadBackAsSomethingElse) {
  const std::string_view cases[][2] = {
      {"", "k: ''\n"},
      {"plain", "k: plain\n"},
      {"https://10.0.0.1:6443", "k: https://10.0.0.1:6443\n"},
      {"quarn:my-cluster", "k: quarn:my-cluster\n"},
      // What this reader would take as null, a boolean or a number.
      {"null", "k: 'null'\n"},
      {"~", "k: '~'\n"},
      {"True", "k: 'True'\n"},
      {"6443", "k: '6443'\n"},
      {"-1.5e3", "k: '-1.5e3'\n"},
      {".inf", "k: '.inf'\n"},
      {"0x1F", "k: '0x1F'\n"},
      // What YAML 1.1 readers (kubectl among them) would take as something else.
      {"yes", "k: 'yes'\n"},
      {"Off", "k: 'Off'\n"},
      {"y", "k: 'y'\n"},
      {"0777", "k: '0777'\n"},
      {"1_000", "k: '1_000'\n"},
      {"12:30:00", "k: '12:30:00'\n"},
      {"0b101", "k: '0b101'\n"},
      {"2024-05-01", "k: '2024-05-01'\n"},
      {"<<", "k: '<<'\n"},
      // Texts a plain scalar cannot hold at all: libyaml picks the quotes.
      {"a: b", "k: 'a: b'\n"},
      {"- x", "k: '- x'\n"},
      {" lead", "k: ' lead'\n"},
      {"#hash", "k: '#hash'\n"},
      {"tab\there", "k: \"tab\\there\"\n"},
      {"it's", "k: it's\n"},
      {"caf\u00e9", "k: caf\u00e9\n"},
      // Line breaks: a literal block, with the chomping that keeps the ending.
      {"line one\nline two\n", "k: |\n  line one\n  line two\n"},
      {"no end\nbreak", "k: |-\n  no end\n  break\n"},
      // libyaml ends the document explicitly after a block that keeps its line breaks.
      {"two ends\n\n", "k: |+\n  two ends\n\n...\n"},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(written_text(value), expected) << value;
    EXPECT_EQ(yaml(written_text(value)),
              YamlValue(YamlMapping{{YamlValue(std::string("k")), YamlValue(std::string(value))}}))
        << value;
  }
}

// Uses the text as both key and value, so quoting is exercised in both positions. Only the round
// trip is compared, not the exact form.
TEST(YamlWriter, AwkwardTextsReadBackUnchanged) {
  using namespace std::string_view_literals;
  const std::string_view cases[] = {
      "\n"sv,
      " \n"sv,
      "\n\n"sv,
      " lead\nbreak"sv,
      "trail \nx"sv,
      "x\t\ny"sv,
      "cr\r\nlf"sv,
      "ls\u2028ps\u2029"sv,
      "nel\u0085x"sv,
      "\ufeffbom"sv,
      "nul\0byte"sv,
      "bell\x07"sv,
      "# not a comment\n"sv,
      "key: value\n"sv,
      "---\n"sv,
      "\"quoted\""sv,
      "'single'"sv,
      "%directive"sv,
      "@at"sv,
      "`tick"sv,
      "!tag"sv,
      "&anchor"sv,
      "*alias"sv,
      "{flow}"sv,
      "[seq]"sv,
      "? q"sv,
      ": c"sv,
      "a #b"sv,
      "...\n"sv,
      "\u00e9\U0001F600"sv,
  };
  for (const std::string_view value : cases) {
    const YamlValue mapping(
        YamlMapping{{YamlValue(std::string(value)), YamlValue(std::string(value))}});
    EXPECT_EQ(yaml(written(mapping)), mapping) << written(mapping);
  }
}

// Entries are written in the order they were read, so b comes before a. "y" is quoted as a key
// too, "'2'" stays quoted, and 3 stays a number key. Numbers keep their spelling (0x1F), null and
// booleans are written in lower case, and a key that is a sequence uses the explicit "?" form.
TEST(YamlWriter, WritesValuesInBlockStyleInTheirOwnKind) {
  const std::string_view cases[][2] = {
      {"{b: 1, a: [x, 'y z', '2']}", "b: 1\na:\n- x\n- y z\n- '2'\n"},
      {"{u: ~, t: TRUE, f: 0x1F, e: [], m: {}}", "u: null\nt: true\nf: 0x1F\ne: []\nm: {}\n"},
      {"{x: .NaN, v: -.inf, z: !!float 1, w: !!float 0x10}",
       "x: .NaN\nv: -.inf\nz: !!float 1\nw: !!float 0x10\n"},
      // Keys are texts like any other.
      {"{y: 1, '2': 2, 3: 3}", "'y': 1\n'2': 2\n3: 3\n"},
      {"{t: !local 7, u: !local '7', b: !!binary aGk=, s: !<urn:x> [1]}",
       "t: !local 7\nu: !local '7'\nb: !!binary aGk=\ns: !<urn:x>\n- 1\n"},
      {"{? [a, b] : c}", "? - a\n  - b\n: c\n"},
  };
  for (const auto& [input, expected] : cases) {
    const YamlValue value = yaml(input);
    EXPECT_EQ(written(value), expected) << input;
    EXPECT_EQ(yaml(written(value)), value) << input;
  }
}

// Each failure returns no text, only a message, which written wraps in angle brackets.
TEST(YamlWriter, ReportsWhatLibyamlCannotWrite) {
  const YamlValue nested(YamlTagged("!outer", YamlValue(YamlTagged("!inner", YamlValue(true)))));
  EXPECT_EQ(written(nested), "<a tagged value inside a tagged value has no YAML form>");
  EXPECT_EQ(written(YamlValue(std::string("bad \xff byte"))), "<a text or tag that is not UTF-8>");
  EXPECT_EQ(written(YamlValue(YamlTagged("", YamlValue(true)))),
            "<YAML writer: tag value must not be empty>");
}

}  // namespace
}  // namespace qcli::kubeconfig
