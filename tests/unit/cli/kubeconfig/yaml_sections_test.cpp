/*
 * Tests that reading a document in sections, one after another or on a pool, gives the same node
 * table, root and errors as reading the whole text at once. difference compares two reads node by
 * node and names the first mismatch. Each case states whether read_yaml_sections accepts the text
 * when every line may start a section, or refuses it so that read_yaml_document falls back to the
 * whole read. Other tests cover the size below which a document is read whole, a pool read of
 * large kubectl-style output, and a key written twice across sections.
 */
#include "cli/kubeconfig/yaml_sections.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cli/kubeconfig/kubeconfig_yaml.h"

namespace qcli::kubeconfig {
namespace {

using Read = std::expected<YamlDocument, YamlError>;

// Every line a section may start at starts one, however small the document.
constexpr YamlSectionSizes kEveryCut{.smallest_input = 0, .section = 1};

// What `kubectl config view --flatten` prints for `entries` clusters, contexts and users.
std::string kubectl_style(int entries) {
  // Each cluster carries one 1200-byte data text and each user two, so every entry adds several
  // KiB.
  const std::string data(1200, 'Q');
  std::string clusters = "clusters:\n", contexts = "contexts:\n", users = "users:\n";
  for (int i = 0; i < entries; ++i) {
    clusters += fmt::format(
        "- cluster:\n    certificate-authority-data: {}\n    server: https://k8s-{}.example:6443\n"
        "  name: k8s-{}\n",
        data, i, i);
    contexts += fmt::format(
        "- context:\n    cluster: k8s-{}\n    namespace: ns-{}\n    user: k8s-{}-admin\n"
        "  name: k8s-{}\n",
        i, i % 3, i, i);
    users += fmt::format(
        "- name: k8s-{}-admin\n  user:\n    client-certificate-data: {}\n"
        "    client-key-data: {}\n",
        i, data, data);
  }
  // Root keys come in sorted order, so users come last, after the scalar keys.
  return "apiVersion: v1\n" + clusters + contexts + "current-context: k8s-0\nkind: Config\n" +
         "preferences: {}\n" + users;
}

// Where two outcomes first differ, or nothing when they are the same.
std::string difference(const Read& sectioned, const Read& whole) {
  // When either read fails, only the two outcomes are compared, with a successful read counting as
  // "<read>".
  if (!sectioned || !whole) {
    const auto said = [](const Read& read) { return read ? "<read>" : read.error().message; };
    return said(sectioned) == said(whole)
               ? ""
               : fmt::format("sections: {}\nwhole: {}", said(sectioned), said(whole));
  }
  // Ids must match, not only shapes, so sections must number their nodes as the whole read does.
  if (sectioned->root != whole->root) return "the roots differ";
  if (sectioned->nodes.size() != whole->nodes.size()) {
    return fmt::format("{} nodes in sections, {} whole", sectioned->nodes.size(),
                       whole->nodes.size());
  }
  for (std::size_t id = 0; id < whole->nodes.size(); ++id) {
    const YamlNode& mine = sectioned->nodes[id];
    const YamlNode& theirs = whole->nodes[id];
    if (!(mine == theirs)) {
      return fmt::format(
          "node {} differs: \"{}\" at {} (size {}, height {}) against \"{}\" at {} (size {}, "
          "height {})",
          id, mine.text, describe_mark(mine.mark), mine.size, mine.height, theirs.text,
          describe_mark(theirs.mark), theirs.size, theirs.height);
    }
  }
  return "";
}

// sections: read_yaml_sections succeeds; whole: it refuses; either: not checked.
enum class Path { sections, whole, either };

struct Case {
  std::string_view name;
  std::string text;
  Path path;  // which read gives the outcome when every cut starts a section
};

std::string nested_item(int levels) {
  // With the root mapping and the sequence, 127 brackets reach 129 levels in the whole document,
  // one past the limit, while 120 brackets stay within it.
  return "a:\n- x\n- " + std::string(static_cast<std::size_t>(levels), '[') +
         std::string(static_cast<std::size_t>(levels), ']') + "\n";
}

// Each key's aliases repeat fewer nodes than a document may, both keys' together more.
std::string alias_budget_over_two_keys() {
  // For each key, a holds 10 scalars, b, c and d each list the level below ten times, and e lists
  // d five times, so e alone repeats 50,000 scalars and the two keys together exceed the
  // 100000-node bound.
  std::string text;
  for (const std::string_view key : {"first", "second"}) {
    text += fmt::format("{}:\n  a: &{}a [x, x, x, x, x, x, x, x, x, x]\n", key, key);
    for (const std::string_view level : {"b", "c", "d"}) {
      // The letter one back names the level below: b lists a, c lists b, and d lists c.
      const char below = static_cast<char>(level[0] - 1);
      text += fmt::format("  {}: &{}{} [", level, key, level);
      for (int i = 0; i < 10; ++i) text += fmt::format("{}*{}{}", i ? ", " : "", key, below);
      text += "]\n";
    }
    text += fmt::format("  e: [*{0}d, *{0}d, *{0}d, *{0}d, *{0}d]\n", key);
  }
  return text;
}

std::vector<Case> cases() {
  // Path::whole marks texts the section reader must refuse, among them scalars or flow collections
  // that run over a line start, aliases, CR line breaks, a line separator, a directive, a second
  // document, nesting past the limit and bytes that are not UTF-8.
  return {
      {"kubectl output", kubectl_style(4), Path::sections},
      {"comments and blank lines between items",
       "# kept by hand\napiVersion: v1\n\nclusters:\n# the first\n- name: a\n  cluster:\n"
       "    server: https://a\n\n# the second\n- name: b\n  cluster: {server: https://b}\n"
       "-   name: c\n    cluster:\n      server: https://c\n# done\n\nusers:\n- name: u\n  user: "
       "{}\n"
       "kind: Config\n",
       Path::sections},
      {"block scalars ending sections",
       "first: |+\n  kept\n\n\nsecond: |\n  x\nitems:\n- |+\n  in an item\n\n- >\n  folded\n"
       "  lines\n\n- |-\n  strip\nlast: |2\n   indented\n",
       Path::sections},
      {"empty values ending sections", "a:\n# c\n\nb:\nc:\n- \n- x\n-\n- y\n- \nd:\n",
       Path::sections},
      {"indented sequences", "a:\n  - x\n  - y\nb:\n  - z\n", Path::sections},
      {"a root key written twice", "kind: a\nclusters:\n- x\n- y\nkind: b\n", Path::sections},
      {"plain scalar continued at column 0", "a: foo\nbar\n", Path::whole},
      {"plain root scalar over lines", "foo\n- bar\nbaz: x\n", Path::whole},
      {"plain scalar in brackets over lines", "a: [one,\ntwo]\nb: x\n", Path::whole},
      {"plain item over lines", "k:\n- x\n- one\n  two\n- three\n", Path::sections},
      {"double-quoted value over a key line", "a: \"one\nb: two\"\nc: x\n", Path::whole},
      {"double-quoted value over item lines", "a: \"x\n- y\"\n- z\n", Path::whole},
      {"single-quoted item over item lines", "a:\n- 'x\n- y'\n- z\n", Path::whole},
      {"flow collections over lines", "a: {b: 1,\nc: 2}\nd: [x,\ny]\n", Path::whole},
      {"a flow root then a key", "{a: 1}\nb: 2\n", Path::whole},
      {"items after a bracketed value", "a:\n[x]\n- y\n- z\n", Path::whole},
      {"items after an indented sequence", "a:\n  - x\n- y\n- z\n", Path::whole},
      {"a quoted key inside items", "a:\n- x\n- y\n'b': 1\nc: 2\n", Path::whole},
      {"an anchored indented root then a key", "&x\n  a: b\nc: d\n", Path::whole},
      {"items after an anchored indented sequence", "a:\n&x\n  - \"y\n- z\"\n- w\n", Path::whole},
      {"a tagged indented root then a key", "!t\n  a: b\nc: d\n", Path::whole},
      {"a root sequence", "- a\n- b\n- c\n", Path::whole},
      {"anchors and aliases", "a: &x v\nb: *x\nc:\n- *x\n- *x\n", Path::whole},
      {"aliases over the budget of one document", alias_budget_over_two_keys(), Path::whole},
      {"CR LF line breaks", "a: 1\r\nb:\r\n- x\r\n- y\r\nc: 2\r\n", Path::whole},
      {"CR line breaks", "a: 1\rb: 2\nc:\n- x\n- y\nd: 3\n", Path::whole},
      {"a line separator in a scalar", "a: \"x\xE2\x80\xA8y\"\nc:\n- x\n- y\nd: 3\n", Path::whole},
      {"a second document", "a: 1\n---\nb: 2\n", Path::whole},
      {"a directive", "%YAML 1.1\n---\na: 1\nb: 2\n", Path::whole},
      {"nested as deep as allowed within a section, not the whole", nested_item(127), Path::whole},
      {"nested within the limit", nested_item(120), Path::sections},
      {"not UTF-8", "a: 1\nb: \xFF\nc: 2\n", Path::whole},
  };
}

TEST(YamlSections, ReadAsTheWholeDocumentIs) {
  for (const Case& test : cases()) {
    const Read whole = read_yaml_document(test.text);
    // With no smallest input, sections of 1 to 64 bytes force cuts in many places; through
    // read_yaml_document every size must match the whole read, whether it was sectioned or fell
    // back.
    for (const std::size_t section : {1u, 8u, 24u, 64u}) {
      const YamlSectionSizes sizes{.smallest_input = 0, .section = section};
      EXPECT_EQ(difference(read_yaml_document(test.text, base::run_in_turn, sizes), whole), "")
          << test.name << ", sections of " << section;
    }
    // read_yaml_sections reports on its own whether sections were usable, and the case's path is
    // checked against that.
    const bool sectioned = read_yaml_sections(test.text, base::run_in_turn, kEveryCut).has_value();
    if (test.path != Path::either) {
      EXPECT_EQ(sectioned, test.path == Path::sections) << test.name;
    }
  }
}

TEST(YamlSections, ASmallDocumentIsReadWhole) {
  const std::string text = kubectl_style(4);
  // Four entries fall below the default smallest_input, so the default refuses sections, while
  // with no minimum the same text is sectioned.
  EXPECT_FALSE(read_yaml_sections(text, base::run_in_turn));
  EXPECT_TRUE(read_yaml_sections(text, base::run_in_turn, kEveryCut));
}

// The size kubectl prints for a few dozen clusters, read through threads that run at once.
TEST(YamlSections, ALargeDocumentIsReadInSectionsOnAPool) {
  const std::string text = kubectl_style(80);
  // The assertion checks that 80 entries reach the default minimum rather than assuming it.
  ASSERT_GE(text.size(), YamlSectionSizes{}.smallest_input);
  std::vector<std::jthread> threads;
  const auto spread = base::spread_over(
      [&](std::function<void()> task) { threads.emplace_back(std::move(task)); }, 3);
  const auto sections = read_yaml_sections(text, spread);
  ASSERT_TRUE(sections);
  EXPECT_EQ(difference(*sections, read_yaml_document(text)), "");
  // The kubeconfig parser given the pool must agree with its call without one.
  const auto config = parse_kubeconfig_yaml(text, NullLists::refused, spread);
  ASSERT_TRUE(config) << config.error().message;
  EXPECT_EQ(config->clusters.size(), 80u);
  EXPECT_EQ(*config, *parse_kubeconfig_yaml(text));
  // What the command writes back is read in sections the next time too.
  const auto written = serialize_kube_config(*config);
  ASSERT_TRUE(written);
  EXPECT_TRUE(read_yaml_sections(*written, spread));
}

// The records are read from the joined document, so a key written twice across sections is
// refused as the whole read refuses it.
TEST(YamlSections, TheRecordsRefuseAKeyWrittenTwiceAcrossSections) {
  // The second clusters key after kubectl output falls in a later section than the first one.
  const std::string text = kubectl_style(80) + "clusters:\n- name: late\n  cluster: {server: s}\n";
  // Sections alone accept the text, so the refusal must come from building the records.
  ASSERT_TRUE(read_yaml_sections(text, base::run_in_turn));
  const auto sectioned = parse_kubeconfig_yaml(text, NullLists::refused, base::run_in_turn);
  ASSERT_FALSE(sectioned);
  EXPECT_EQ(sectioned.error().message, parse_kubeconfig_yaml(text).error().message);
  EXPECT_TRUE(sectioned.error().message.starts_with("key \"clusters\" written twice at line "))
      << sectioned.error().message;
}

}  // namespace
}  // namespace qcli::kubeconfig
