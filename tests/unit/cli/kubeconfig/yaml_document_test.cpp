/*
 * Tests read_yaml_document, which reads at most one YAML document into a table of nodes indexed by
 * id, with root holding the top node's id when there is one. A node keeps its kind, scalar style,
 * tag, text, child ids and a mark, which describe_mark formats as a line and column. The tests
 * cover empty input, refusal of a second document, aliases resolving to the id of their anchor's
 * node, limits on nesting height and on nodes and bytes repeated through aliases, and libyaml's
 * errors with their places. error_of reduces each read to its error message or "<read>".
 */
#include "cli/kubeconfig/yaml_document.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace qcli::kubeconfig {
namespace {

std::string error_of(std::string_view input) {
  auto document = read_yaml_document(input);
  return document ? "<read>" : document.error().message;
}

// nested(2, "x") gives "[[x]]": the opening brackets, then inside, then as many closing brackets.
std::string nested(int levels, std::string_view inside = "") {
  return std::string(static_cast<std::size_t>(levels), '[') + std::string(inside) +
         std::string(static_cast<std::size_t>(levels), ']');
}

TEST(YamlDocument, NoDocumentOrOneEmptyDocument) {
  // Empty input, a lone comment and blank lines each give a successful read with no root.
  for (const std::string_view input : {"", "# only a comment\n", "\n\n"}) {
    auto document = read_yaml_document(input);
    ASSERT_TRUE(document) << input;
    EXPECT_FALSE(document->root) << input;
  }
  // A bare document start gives a document whose root is an empty plain scalar.
  auto lone = read_yaml_document("---\n");
  ASSERT_TRUE(lone && lone->root);
  EXPECT_TRUE(is_empty_plain((*lone)[*lone->root]));
  auto ended = read_yaml_document("a: 1\n...\n");
  ASSERT_TRUE(ended && ended->root);
}

TEST(YamlDocument, RefusesASecondDocument) {
  // The position given is that of the second document's start marker.
  EXPECT_EQ(error_of("a: 1\n---\nb: 2\n"),
            "a second YAML document at line 2 column 1; one at most is read");
  EXPECT_EQ(error_of("---\n---\n"),
            "a second YAML document at line 2 column 1; one at most is read");
}

TEST(YamlDocument, KeepsStylesTagsAndPositions) {
  auto document =
      read_yaml_document("- a\n- 'b'\n- \"c\"\n- |\n  d\n- >\n  e\n- !t f\n- !!str g\n- \n");
  ASSERT_TRUE(document);
  const YamlNode& root = (*document)[*document->root];
  ASSERT_EQ(root.kind, YamlNodeKind::sequence);
  ASSERT_EQ(root.children.size(), 8u);
  const YamlScalarStyle styles[] = {YamlScalarStyle::plain,         YamlScalarStyle::single_quoted,
                                    YamlScalarStyle::double_quoted, YamlScalarStyle::literal,
                                    YamlScalarStyle::folded,        YamlScalarStyle::plain,
                                    YamlScalarStyle::plain,         YamlScalarStyle::plain};
  const std::string_view tags[] = {"", "", "", "", "", "!t", "tag:yaml.org,2002:str", ""};
  const std::string_view texts[] = {"a", "b", "c", "d\n", "e\n", "f", "g", ""};
  for (std::size_t i = 0; i < 8; ++i) {
    const YamlNode& item = (*document)[root.children[i]];
    EXPECT_EQ(item.style, styles[i]) << i;
    EXPECT_EQ(item.tag, tags[i]) << i;
    EXPECT_EQ(item.text, texts[i]) << i;
  }
  EXPECT_TRUE(is_empty_plain((*document)[root.children[7]]));
  EXPECT_FALSE(is_empty_plain((*document)[root.children[1]]));
  // Columns count from 1, so the quoted scalar after "- " starts at column 3.
  EXPECT_EQ(describe_mark((*document)[root.children[2]].mark), "line 3 column 3");
}

TEST(YamlDocument, AnAliasIsTheNodeItsAnchorNames) {
  // A mapping's children alternate key and value, so indexes 1 and 3 are the values of a and b;
  // the alias stores the anchored node's id.
  auto document = read_yaml_document("a: &x {k: v}\nb: *x\nc: &x s\nd: *x\n");
  ASSERT_TRUE(document);
  const YamlNode& root = (*document)[*document->root];
  ASSERT_EQ(root.children.size(), 8u);
  EXPECT_EQ(root.children[1], root.children[3]);
  // An anchor named again names the later node.
  EXPECT_EQ(root.children[5], root.children[7]);
  EXPECT_EQ((*document)[root.children[7]].text, "s");
}

TEST(YamlDocument, RefusesUnknownAndSelfReferringAnchors) {
  EXPECT_EQ(error_of("a: *nope\n"), "unknown anchor \"nope\" at line 1 column 4");
  // Inside its own node the anchor is not yet known, so the alias there is refused as unknown.
  EXPECT_EQ(error_of("a: &x [*x]\n"), "unknown anchor \"x\" at line 1 column 8");
}

TEST(YamlDocument, BoundsNestingAndAliasExpansion) {
  EXPECT_EQ(error_of(nested(kMaxYamlHeight)), "<read>");
  // One level past the limit is refused at column 129, the first bracket beyond 128 levels.
  EXPECT_EQ(error_of(nested(kMaxYamlHeight + 1)),
            "YAML nested deeper than 128 levels at line 1 column 129");
  // Each level shallow, but an alias puts one inside the other.
  const std::string through_aliases = "a: &a " + nested(100) + "\nb: " + nested(100, "*a") + "\n";
  EXPECT_EQ(error_of(through_aliases),
            "YAML nested deeper than 128 levels through aliases at line 2 column 75");
  // Nine levels of ten aliases each would be a billion nodes.
  std::string laughs = "a0: &a0 [x, x, x, x, x, x, x, x, x, x]\n";
  // Each level lists the previous anchor ten times, so a8 would repeat a0's ten scalars 10^9
  // times.
  for (int level = 1; level < 9; ++level) {
    const std::string previous = "*a" + std::to_string(level - 1);
    laughs += "a" + std::to_string(level) + ": &a" + std::to_string(level) + " [";
    for (int i = 0; i < 10; ++i) laughs += previous + (i < 9 ? ", " : "]\n");
  }
  EXPECT_NE(error_of(laughs).find("aliases repeat more than 100000 nodes"), std::string::npos)
      << error_of(laughs);
  // The same shape, smaller, is fine.
  EXPECT_EQ(error_of("a: &a [x, x]\nb: &b [*a, *a]\nc: [*b, *b]\n"), "<read>");
}

// "big: &big {text}" and then `uses` lines of aliases, each line its list of aliases; the text's
// length chosen so that the document's bytes plus the text the aliases repeat come to the bound
// exactly, and `over` bytes longer.
std::string expanding(const std::vector<std::string>& uses, std::uint64_t repeats,
                      std::size_t over) {
  std::string tail;
  for (std::size_t i = 0; i < uses.size(); ++i)
    tail += "u" + std::to_string(i) + ": " + uses[i] + "\n";
  const std::string head = "big: &big ";
  // Every byte outside the big text and the filler: the head, its line break, the alias lines and
  // the "r: \n" line.
  const std::uint64_t overhead = head.size() + 1 + tail.size() + std::string_view("r: \n").size();
  // The big text appears once in place and repeats more times through aliases, so the budget
  // splits into repeats + 1 shares; with 3 repeats each copy gets a quarter, and the remainder
  // goes to the filler.
  const std::uint64_t text = (kMaxExpandedBytes - overhead) / (repeats + 1);
  const std::uint64_t rest = (kMaxExpandedBytes - overhead) % (repeats + 1);
  // The remainder goes into a scalar written once.
  return head + std::string(text + over, 'x') + "\n" + tail + "r: " + std::string(rest, 'y') + "\n";
}

TEST(YamlDocument, BoundsTheBytesAliasesRepeat) {
  struct Case {
    std::vector<std::string> uses;  // the lines of aliases
    std::uint64_t repeats;          // how many times they repeat the big text
    std::string_view refused_at;    // the last alias's place
  };
  // Counting copies of big: three aliases give 3; pair holds 2 and is used three times, 2 + 6 = 8;
  // map's key holds 1 and map is used twice, 1 + 2 = 3.
  const Case cases[] = {
      {{"[*big, *big, *big]"}, 3, "line 2 column 18"},
      // Aliases of a collection repeat its text, and those inside it, in full.
      {{"&pair [*big, *big]", "[*pair, *pair, *pair]"}, 8, "line 3 column 20"},
      {{"&map {*big : }", "{a: *map, b: *map}"}, 3, "line 3 column 18"},
  };
  for (const Case& c : cases) {
    const std::string at_bound = expanding(c.uses, c.repeats, 0);
    auto read = read_yaml_document(at_bound);
    ASSERT_TRUE(read) << c.uses.back() << ": " << read.error().message;
    // One more byte in big's text adds repeats + 1 bytes in all, which passes the bound.
    auto refused = read_yaml_document(expanding(c.uses, c.repeats, 1));
    ASSERT_FALSE(refused) << c.uses.back();
    EXPECT_EQ(refused.error().message,
              fmt::format("aliases expand the document beyond 64 MiB (at {})", c.refused_at))
        << c.uses.back();
    EXPECT_TRUE(refused.error().too_large) << c.uses.back();
  }
}

TEST(YamlDocument, ReportsLibyamlsProblemWithItsPlace) {
  EXPECT_EQ(error_of("a: [1, 2\n"),
            "while parsing a flow sequence at line 1 column 4: did not find expected ',' or ']' "
            "at line 2 column 1");
  // For an invalid byte the message gives a byte offset, not a line and column.
  EXPECT_EQ(error_of("a: \xff\n"), "invalid leading UTF-8 octet at byte 3");
  EXPECT_EQ(error_of("a: b\n c: d\n"),
            "mapping values are not allowed in this context at line 2 column 3");
}

}  // namespace
}  // namespace qcli::kubeconfig
