#include "cli/kubeconfig/yaml_sections.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

// Why a document joined from sections that all read is the document the whole read gives.
//
// Sections start only at a line at column 0 that begins with an ASCII letter (a root key) or with
// "- " (an item of the indentless sequence a root key holds). At such a line the whole read is at
// the root mapping, or else inside something that spans lines:
// - a quoted scalar or a flow collection: the section before ends inside it, and libyaml refuses a
//   stream that ends there;
// - a block scalar: its lines are indented by one space at least, so a line at column 0 has ended
//   it (a "|+" keeps the same trailing breaks whether a key or the end of the stream ends it);
// - a plain scalar: under the root mapping a continuation line is indented too; a root that is a
//   plain scalar is not the block mapping at column 1 the first section must hold;
// - a nested block collection: a token at column 0 closes each, as the end of a section does.
// So each section starts where the whole read stands at its root mapping, and is read alike but
// for its first token: a root key opens a mapping at column 1, which the root mapping stands for;
// an item opens a sequence at column 1, which stands for the sequence the last key holds. That one
// must be an indentless block sequence, still open at the cut since nothing but its items followed
// it; any other value makes the item the whole read's error. A collection at column 1 is at
// indentation 0 only when no anchor or tag stands before it at the start of a line, so such lines
// are refused. A section of items ends at the next key, as a key inside it would fail its read.
// Marks keep their columns, and their lines shift by the "\n" before the section, the only line
// break allowed. An empty value is marked at its ":" or "-", not at what follows it.
// What a section cannot see is refused or checked after the join: aliases (anchors and the repeat
// budget belong to the whole document), document markers and directives, and the nesting limit.

namespace qcli::kubeconfig {
namespace {

// A line a section may start at.
struct Cut {
  std::size_t offset = 0;
  std::size_t line = 0;  // line breaks before it
  bool item = false;     // "- " rather than a root key
};

bool starts_key(std::string_view line) {
  const char first = line.empty() ? '\0' : line.front();
  return (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z');
}

// libyaml reads text that starts with one in the encoding it names.
bool starts_with_byte_order_mark(std::string_view text) {
  return text.starts_with("\xEF\xBB\xBF") || text.starts_with("\xFE\xFF") ||
         text.starts_with("\xFF\xFE");
}

// No line break but "\n" (libyaml counts "\r", U+0085, U+2028 and U+2029 too) and no alias. Each
// section checks its own bytes; text that is not UTF-8 fails the read of the section that holds it.
bool plain_bytes(std::string_view section) {
  for (const std::string_view refused : {"\r", "*", "\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9"}) {
    if (section.find(refused) != std::string_view::npos) return false;
  }
  return true;
}

// The lines sections may start at, or nothing when a line starts a document marker, a directive,
// or an anchor or tag: a collection those stand before would be marked at column 1 whatever its
// indentation. The first section holds the root's first line; the first item after a key stays
// with it, so that the key's section sees the sequence.
std::optional<std::vector<Cut>> cuts_of(std::string_view text) {
  std::vector<Cut> cuts;
  bool after_content = false;
  bool after_item = false;
  std::size_t line = 0;
  for (std::size_t start = 0; start < text.size(); ++line) {
    const std::string_view rest = text.substr(start);
    if (rest.starts_with("---") || rest.starts_with("...") ||
        std::string_view("%&!").find(rest.front()) != std::string_view::npos) {
      return std::nullopt;
    }
    const bool key = starts_key(rest);
    const bool item = rest.starts_with("- ");
    if (after_content && (key || (item && after_item))) cuts.push_back({start, line, item});
    if (key || item) after_item = item;
    after_content =
        after_content || std::string_view(" \t#\n").find(rest.front()) == std::string_view::npos;
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return cuts;
}

// Where the sections start: the first at the beginning, each later one `section` bytes on at least,
// a section of items ending at the next key.
std::vector<Cut> section_starts(const std::vector<Cut>& cuts, std::size_t section) {
  std::vector<Cut> starts(1);
  for (const Cut& cut : cuts) {
    const Cut& last = starts.back();
    if (cut.offset - last.offset >= section || (last.item && !cut.item)) starts.push_back(cut);
  }
  return starts;
}

// Each section read as a document of its own; none where the read failed or its bytes are not
// plain.
std::vector<std::optional<YamlDocument>> read_sections(std::string_view text,
                                                       const std::vector<Cut>& starts,
                                                       const base::Spread& spread) {
  std::vector<std::optional<YamlDocument>> parts(starts.size());
  spread(starts.size(), [&](std::size_t index) {
    const std::size_t begin = starts[index].offset;
    const std::size_t end = index + 1 < starts.size() ? starts[index + 1].offset : text.size();
    const std::string_view section = text.substr(begin, end - begin);
    try {
      if (!plain_bytes(section)) return;
      if (auto part = read_yaml_document(section)) parts[index] = std::move(*part);
    } catch (...) {
      // Left empty: the whole read tells what went wrong.
    }
  });
  return parts;
}

// A collection that a section's first token opens, or that its items join.
bool is_open_at_line_start(const YamlNode& node, YamlNodeKind kind) {
  return node.kind == kind && !node.flow && node.tag.empty() && node.mark.column == 1;
}

void recount(YamlDocument& document, YamlNodeId id) {
  YamlNode& node = document.nodes[id];
  node.size = 1;
  node.height = 1;
  for (const YamlNodeId child : node.children) {
    node.size += document.nodes[child].size;
    node.height = std::max(node.height, document.nodes[child].height + 1);
  }
}

// The sections' documents joined in order: the first one's root mapping takes the later keys, the
// sequence its last key holds the later items.
class Joiner {
 public:
  // `nodes`: of all the sections, so that the first one's take the others' without moving again.
  Joiner(YamlDocument first, std::size_t nodes) : whole_(std::move(first)) {
    whole_.nodes.reserve(nodes);
  }

  bool can_start() const {
    return whole_.root && is_open_at_line_start(whole_[*whole_.root], YamlNodeKind::mapping);
  }

  bool add(YamlDocument part, const Cut& cut) {
    if (part.root != YamlNodeId{0}) return false;
    const YamlNode& root = part.nodes.front();
    if (!is_open_at_line_start(root, cut.item ? YamlNodeKind::sequence : YamlNodeKind::mapping)) {
      return false;
    }
    const std::optional<YamlNodeId> target = cut.item ? last_value() : whole_.root;
    if (!target || !is_open_at_line_start(whole_[*target], root.kind)) return false;
    if (whole_.nodes.size() + part.nodes.size() > std::numeric_limits<YamlNodeId>::max()) {
      return false;
    }
    // The part's node 1 becomes the whole's next one; its root is not copied.
    const auto shift = static_cast<YamlNodeId>(whole_.nodes.size() - 1);
    for (const YamlNodeId child : root.children)
      whole_.nodes[*target].children.push_back(child + shift);
    for (std::size_t id = 1; id < part.nodes.size(); ++id) {
      YamlNode& node = whole_.nodes.emplace_back(std::move(part.nodes[id]));
      node.mark.line += cut.line;
      for (YamlNodeId& child : node.children) child += shift;
    }
    if (cut.item && (grown_.empty() || grown_.back() != *target)) grown_.push_back(*target);
    return true;
  }

  // Nothing when the joined document is nested as deep as the whole read refuses.
  std::optional<YamlDocument> finish() && {
    for (const YamlNodeId id : grown_) recount(whole_, id);
    recount(whole_, *whole_.root);
    if (whole_[*whole_.root].height >= kMaxYamlHeight) return std::nullopt;
    return std::move(whole_);
  }

 private:
  std::optional<YamlNodeId> last_value() const {
    const auto& pairs = whole_[*whole_.root].children;
    return pairs.empty() ? std::nullopt : std::optional(pairs.back());
  }

  YamlDocument whole_;
  std::vector<YamlNodeId> grown_;  // the sequences items joined, in order
};

// The sections' documents joined, or nothing when one did not read or does not fit.
std::optional<YamlDocument> join(std::vector<std::optional<YamlDocument>> parts,
                                 const std::vector<Cut>& starts) {
  std::size_t nodes = 0;
  for (const auto& part : parts) {
    if (!part) return std::nullopt;
    nodes += part->nodes.size();
  }
  Joiner joiner(std::move(*parts.front()), nodes);
  if (!joiner.can_start()) return std::nullopt;
  for (std::size_t index = 1; index < parts.size(); ++index) {
    if (!joiner.add(std::move(*parts[index]), starts[index])) return std::nullopt;
  }
  return std::move(joiner).finish();
}

}  // namespace

std::optional<YamlDocument> read_yaml_sections(std::string_view input, const base::Spread& spread,
                                               const YamlSectionSizes& sizes) {
  if (input.size() < sizes.smallest_input || starts_with_byte_order_mark(input)) {
    return std::nullopt;
  }
  const auto cuts = cuts_of(input);
  if (!cuts) return std::nullopt;
  const std::vector<Cut> starts = section_starts(*cuts, std::max<std::size_t>(sizes.section, 1));
  if (starts.size() < 2) return std::nullopt;
  return join(read_sections(input, starts, spread), starts);
}

std::expected<YamlDocument, YamlError> read_yaml_document(std::string_view input,
                                                          const base::Spread& spread,
                                                          const YamlSectionSizes& sizes) {
  if (auto document = read_yaml_sections(input, spread, sizes)) return std::move(*document);
  return read_yaml_document(input);
}

}  // namespace qcli::kubeconfig
