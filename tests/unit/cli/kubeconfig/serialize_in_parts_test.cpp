/*
 * Checks that writing a kubeconfig's lists in parts gives exactly the text and the failures of
 * write_whole_document. plan_parts splits the lists into parts, and serialize_in_parts writes and
 * joins them through a Spread, which is either run_in_turn on this thread or a pool of threads.
 * Each check parses a YAML document into a KubeConfig, writes it both ways and compares the two
 * results as strings. Other tests check where part boundaries fall, that the first failure in
 * document order wins, and that serialize_kube_config hands work to the spread only for a large
 * document.
 */
#include "cli/kubeconfig/serialize_in_parts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cli/kubeconfig/kubeconfig_yaml.h"
#include "cli/kubeconfig/write_kubeconfig_document.h"
#include "yaml_support.h"

namespace qcli::kubeconfig {
namespace {

// Folds a result into one string so that a success and a failure compare with EXPECT_EQ; an error
// becomes its message in angle brackets, such as "<a text or tag that is not UTF-8>".
std::string outcome(const std::expected<std::string, YamlError>& text) {
  return text ? *text : "<" + text.error().message + ">";
}

// Plans parts of part_bytes and writes them; the default spread runs each job in turn on this
// thread, so only the split into parts differs from the whole writer.
std::string in_parts(const KubeConfig& config, std::size_t part_bytes,
                     const base::Spread& spread = base::run_in_turn) {
  return outcome(serialize_in_parts(config, plan_parts(config, part_bytes), spread));
}

// The number of list items; with a part size of 0 each item becomes its own part.
std::size_t entries(const KubeConfig& config) {
  return config.clusters.size() + config.contexts.size() + config.users.size();
}

// Each a document whose records, written in parts of one item each, must give the one writer's
// text. The lists' last items and the document's last values carry what libyaml writes
// differently at the end of a document.
struct Case {
  std::string_view name;
  std::string_view document;
};

// Each document is parsed before it is written, so the writer sees what the reader made of it; the
// cases cover empty lists, quoting, long keys, nesting, unicode and tags.
const Case kCases[] = {
    {"no lists", "apiVersion: v1\nkind: Config\ncurrent-context: x\n"},
    {"one cluster, other lists empty", "clusters:\n- name: a\n  cluster: {server: 'https://a'}\n"},
    {"many items in every list",
     "clusters:\n"
     "- {name: a, cluster: {server: s1, certificate-authority-data: QUJD}}\n"
     "- {name: b, cluster: {server: s2}}\n- {name: c, cluster: {server: s3}}\n"
     "contexts:\n"
     "- {name: a, context: {cluster: a, user: a, namespace: n}}\n"
     "- {name: b, context: {cluster: b, user: b}}\n"
     "users:\n- {name: a, user: {token: t}}\n- {name: b, user: null}\n"
     "- {name: c, user: [1, 2.5, true, ~]}\n"},
    {"texts ending in no, one and two line breaks",
     "clusters:\n"
     "- {name: a, cluster: {server: \"x\\ny\"}}\n"
     "- {name: b, cluster: {server: \"x\\ny\\n\"}}\n"
     "- {name: c, cluster: {server: \"x\\ny\\n\\n\"}}\n"
     "users:\n- {name: a, user: \"only\\n\\n\\n\"}\n- {name: b, user: \"\\n\"}\n"},
    {"a text keeping its line breaks last in each list and in the document",
     "clusters:\n- {name: a, cluster: {server: \"s\\n\\n\"}}\n"
     "contexts:\n- {name: a, context: {cluster: c, user: u, extra: \"e\\n\\n\"}}\n"
     "users:\n- {name: a, user: {k: \"v\\n\\n\"}}\n- {name: b, user: \"w\\n\\n\"}\n"
     "current-context: \"c\\n\\n\"\n"},
    {"kept line breaks last in the lists, a plain text last in the document",
     "clusters:\n- {name: a, cluster: {server: \"s\\n\\n\"}}\n"
     "users:\n- {name: b, user: \"w\\n\\n\\n\"}\n"
     "current-context: plain\nzz: last\n"},
    {"kept line breaks in the header",
     "apiVersion: \"v\\n\\n\"\nkind: \"k\\n\\n\"\n"
     "clusters:\n- {name: a, cluster: {server: s}}\n"},
    {"texts that need quotes or cannot be plain",
     "clusters:\n"
     "- {name: 'yes', cluster: {server: '123', certificate-authority-data: ''}}\n"
     "- {name: '~', cluster: {server: '- x'}}\n- {name: ': x', cluster: {server: '#c'}}\n"
     "- {name: '...', cluster: {server: '---'}}\n- {name: ' lead', cluster: {server: 'trail '}}\n"
     "- {name: \"a \\nb\", cluster: {server: \"\\r\\n\"}}\n"
     "- {name: \"  indented\\nx\\n\", cluster: {server: \"tab\\tin\"}}\n"
     "- {name: \"\\n...\\n\", cluster: {server: \"\\n---\\n\\n\"}}\n"},
    {"keys longer than a simple key may be",
     "clusters:\n- name: a\n  cluster:\n    server: s\n    "
     "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk"
     "k"
     "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk: long\n"
     "users:\n- name: u\n  user:\n    ? "
     "uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu"
     "u"
     "uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu\n"
     "    : [\"v\\n\\n\"]\n"
     "    \"multi\\nline key\": x\n"},
    {"nested extra values",
     "clusters:\n- name: a\n  cluster:\n    server: s\n"
     "    extensions: [{name: x, extension: {a: [[1, [2]], {}, []], b: {c: {d: e}}}}]\n"
     "    empty-map: {}\n    empty-list: []\n"
     "contexts:\n- name: c\n  context: {cluster: a, user: u, x: [[[]]]}\n"
     "users:\n- {name: u, user: [{a: [b, {c: d}]}, [e]]}\n"},
    {"unicode",
     "clusters:\n- {name: \"n\\u00e9\\u540d\", cluster: {server: \"\\U0001F600\"}}\n"
     "- {name: \"nel\\x85line\", cluster: {server: \"ls\\u2028ps\\u2029\"}}\n"
     "users:\n- {name: \"\\u00e9\\n\\u00e9\\n\\n\", user: \"\\x7f\\ufeff\"}\n"},
    {"tags",
     "clusters:\n- name: a\n  cluster: {server: s, t: !custom x, n: !!str 1, f: !!float 1}\n"
     "users:\n- {name: u, user: !mine {a: !!binary QUJD}}\n- {name: v, user: !seq [1]}\n"
     "- {name: w, user: !<tag:example.com,2026:x> \"y\\n\\n\"}\n"
     "z-extra: !last [1]\n"},
};

TEST(SerializeInParts, EveryItemAPartGivesTheOneWritersText) {
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    const KubeConfig config = parsed(test.document);
    // A size of 0 is reached by every item, so each item closes a part and the part count equals
    // the item count.
    const PartPlan plan = plan_parts(config, 0);
    EXPECT_EQ(plan.parts.size(), entries(config));
    const std::string whole = outcome(write_whole_document(config));
    const std::string parts = in_parts(config, 0);
    EXPECT_EQ(parts, whole);
    // The joined text must also read back to the same configuration, not only match byte for byte.
    EXPECT_EQ(parsed(parts), config);
  }
}

TEST(SerializeInParts, PartsOfSeveralItemsGiveTheOneWritersText) {
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    const KubeConfig config = parsed(test.document);
    // At 3 and 8 bytes most parts hold one or a few items; at 1000 bytes many items share a part,
    // so joins inside a list and between lists are both exercised.
    for (const std::size_t part_bytes : {3u, 8u, 1000u}) {
      EXPECT_EQ(in_parts(config, part_bytes), outcome(write_whole_document(config)))
          << "parts of " << part_bytes << " bytes";
    }
  }
}

// A part ends with the item that brings it to the part size, however large that item is.
TEST(SerializeInParts, PartsFollowTheItemsText) {
  KubeConfig config;
  // Names of 10, 10, 30, 5, 5, 5 and 40 bytes with a limit of 20: 10+10 reaches 20 and closes
  // [0,2); 30 alone passes it and closes [2,3); 5+5+5 is 15, so the 40 closes [3,7).
  for (const std::size_t size : {10u, 10u, 30u, 5u, 5u, 5u, 40u}) {
    config.clusters.push_back({.name = std::string(size, 'n'), .cluster = {}});
  }
  // The users list starts its own part, and its indices count from 0 again within that list.
  config.users.push_back({.name = "u", .user = {}});
  const PartPlan plan = plan_parts(config, 20);
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  for (const WritePart& part : plan.parts) ranges.emplace_back(part.begin, part.end);
  EXPECT_EQ(ranges,
            (std::vector<std::pair<std::size_t, std::size_t>>{{0, 2}, {2, 3}, {3, 7}, {0, 1}}));
  EXPECT_EQ(plan.parts.back().list, EntryList::users);
  // The seven cluster names add up to 10+10+30+5+5+5+40 = 105 bytes, and the empty cluster values
  // add nothing to the count.
  EXPECT_EQ(plan.text_bytes, 105u + 1u + 1u);  // the user's name and its null
}

// The first failure in document order, in the one writer's words, whichever part meets it.
TEST(SerializeInParts, AFailureIsTheOneWritersFailure) {
  // A tag on a value that is already tagged makes the writer fail; putting it in the second user
  // places the failure late in the document.
  const YamlValue tagged_twice{YamlTagged("!a", YamlValue{YamlTagged("!b", YamlValue{})})};
  KubeConfig late = parsed("users:\n- {name: a, user: 1}\n- {name: b, user: 2}\n");
  late.users[1].user = tagged_twice;
  KubeConfig early = late;
  // An invalid byte in the header comes before every list, so this failure must win over the
  // user's.
  early.kind = "bad \xff byte";
  KubeConfig in_cluster = late;
  // A lone lead byte in a cluster name fails in the clusters part, which comes before the users
  // part in document order.
  in_cluster.clusters.push_back({.name = "\xc3", .cluster = {}});
  for (const KubeConfig* config : {&late, &early, &in_cluster}) {
    const std::string whole = outcome(write_whole_document(*config));
    // The "<a " prefix shows that the whole writer produced an error and not text.
    EXPECT_TRUE(whole.starts_with("<a ")) << whole;
    // With one part per item the failure may be met in any part, but the joined result must report
    // the same first failure.
    EXPECT_EQ(in_parts(*config, 0), whole);
  }
}

// Enough text in the lists that the document is written in parts.
KubeConfig large_config() {
  KubeConfig config = parsed("apiVersion: v1\nkind: Config\ncurrent-context: c0\n");
  const std::string certificate(1500, 'Q');
  // 300 entries in each list, each cluster carrying a 1500-byte certificate, push the counted text
  // past the 256 KiB that the pool test asserts.
  for (int i = 0; i < 300; ++i) {
    const std::string name = "c" + std::to_string(i);
    config.clusters.push_back(
        {.name = name,
         .cluster = {
             .server = "https://" + name, .certificate_authority_data = certificate, .extra = {}}});
    config.contexts.push_back(
        {.name = name,
         .context = {.cluster = name, .user = name, .namespace_name = {}, .extra = {}}});
    config.users.push_back({.name = name, .user = yaml("{token: \"" + name + "\\n\\n\"}")});
  }
  return config;
}

TEST(SerializeInParts, APoolWritesWhatOneThreadWrites) {
  const KubeConfig config = large_config();
  const std::string whole = outcome(write_whole_document(config));
  ASSERT_GT(plan_parts(config, 0).text_bytes, 256u * 1024u);
  // Declared before the pool, so the pool is destroyed first and the jthreads are then joined when
  // the test ends.
  std::vector<std::jthread> threads;
  const base::Spread pool = base::spread_over(
      [&](std::function<void()> task) { threads.emplace_back(std::move(task)); }, 3);
  // Three routes must agree with the single writer: serialize_kube_config with the pool,
  // serialize_kube_config without a spread, and the parts writer on the pool.
  EXPECT_EQ(outcome(serialize_kube_config(config, pool)), whole);
  EXPECT_EQ(outcome(serialize_kube_config(config)), whole);
  EXPECT_EQ(in_parts(config, 0, pool), whole);
}

// A small document stays with one writer: no job reaches the spread.
TEST(SerializeInParts, ASmallDocumentIsWrittenWithoutTheSpread) {
  const KubeConfig config = parsed(kCases[2].document);
  int calls = 0;
  // Counts each time work reaches the spread, then runs it in turn so the output stays the same.
  const base::Spread counting = [&calls](std::size_t count, const base::SpreadJob& job) {
    ++calls;
    base::run_in_turn(count, job);
  };
  EXPECT_EQ(outcome(serialize_kube_config(config, counting)),
            outcome(write_whole_document(config)));
  // The small document never called the spread, and the large one below must call it exactly once.
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(outcome(serialize_kube_config(large_config(), counting)),
            outcome(write_whole_document(large_config())));
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace qcli::kubeconfig
