#include "cli/kubeconfig/serialize_in_parts.h"

#include <array>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

#include "cli/kubeconfig/yaml_writer.h"

namespace qcli::kubeconfig {
namespace {

using PartText = std::expected<YamlFragment, YamlError>;

// The item the skeleton writes for a list written in parts; the list's mark is taken right after
// it.
constexpr std::string_view kStandIn = "- null";

struct Skeleton {
  YamlFragment fragment;
  // Per list, where its stand-in ends in the text; 0 for a list written there whole.
  std::array<std::size_t, std::size(kEntryLists)> stand_in_ends{};
};

std::size_t list_index(EntryList list) {
  return static_cast<std::size_t>(list);
}

// The document with a stand-in for each list written in parts.
std::optional<Skeleton> write_skeleton(const KubeConfig& config) {
  Skeleton skeleton;
  YamlWriter writer;
  write_document(writer, config, [&](YamlWriter& list_writer, EntryList list) {
    // libyaml writes an empty list in flow style, "[]", which no part can hold.
    if (entry_count(config, list) == 0) return write_whole_list(list_writer, config, list);
    list_writer.begin_sequence();
    list_writer.value(YamlValue{});
    list_writer.end_sequence();
    skeleton.stand_in_ends[list_index(list)] = list_writer.flushed_size();
  });
  auto fragment = std::move(writer).finish_fragment();
  if (!fragment) return std::nullopt;
  skeleton.fragment = std::move(*fragment);
  return skeleton;
}

// A job of the spread: it owns its emitter and writes nothing but its own slot.
void write_part(const KubeConfig& config, const WritePart& part, PartText& slot) noexcept {
  try {
    YamlWriter writer;
    writer.begin_sequence();
    write_entries(writer, config, part.list, part.begin, part.end);
    writer.end_sequence();
    slot = std::move(writer).finish_fragment();
  } catch (...) {  // out of memory
    slot = std::unexpected(YamlError{"out of memory"});
  }
}

bool stand_in_ends_at(const std::string& skeleton, std::size_t end) {
  // The line break after it starts the next key's line; a part's text ends with its own.
  return end >= kStandIn.size() && end < skeleton.size() && skeleton[end] == '\n' &&
         std::string_view(skeleton).substr(end - kStandIn.size(), kStandIn.size()) == kStandIn;
}

// The skeleton with each stand-in replaced by its list's parts in order, and the end marker that
// the one writer would have put after any of them; nothing when a part failed or a stand-in is not
// where it was marked.
std::optional<std::string> assemble(const Skeleton& skeleton, const PartPlan& plan,
                                    const std::vector<PartText>& texts) {
  const std::string& frame = skeleton.fragment.text;
  std::size_t size = frame.size() + YamlFragment::kEndMarker.size();
  bool open_ended = skeleton.fragment.open_ended;
  for (const PartText& text : texts) {
    if (!text) return std::nullopt;
    size += text->text.size();
    open_ended = open_ended || text->open_ended;
  }
  std::string document;
  document.reserve(size);
  std::size_t copied = 0;
  std::size_t part = 0;
  for (const EntryList list : kEntryLists) {
    const std::size_t end = skeleton.stand_in_ends[list_index(list)];
    if (end == 0) continue;
    if (!stand_in_ends_at(frame, end)) return std::nullopt;
    document.append(frame, copied, end - kStandIn.size() - copied);
    for (; part < plan.parts.size() && plan.parts[part].list == list; ++part) {
      document += texts[part]->text;
    }
    copied = end + 1;
  }
  if (part != plan.parts.size()) return std::nullopt;
  document.append(frame, copied);
  if (open_ended) document += YamlFragment::kEndMarker;
  return document;
}

}  // namespace

PartPlan plan_parts(const KubeConfig& config, std::size_t part_bytes) {
  PartPlan plan;
  for (const EntryList list : kEntryLists) {
    const std::size_t count = entry_count(config, list);
    std::size_t begin = 0;
    std::size_t bytes = 0;
    for (std::size_t index = 0; index < count; ++index) {
      bytes += entry_text_bytes(config, list, index);
      if (bytes < part_bytes && index + 1 < count) continue;
      plan.parts.push_back({list, begin, index + 1});
      plan.text_bytes += bytes;
      begin = index + 1;
      bytes = 0;
    }
  }
  return plan;
}

std::expected<std::string, YamlError> serialize_in_parts(const KubeConfig& config,
                                                         const PartPlan& plan,
                                                         const base::Spread& spread) {
  const std::optional<Skeleton> skeleton = write_skeleton(config);
  if (skeleton) {
    std::vector<PartText> texts(plan.parts.size());
    spread(plan.parts.size(),
           [&](std::size_t index) { write_part(config, plan.parts[index], texts[index]); });
    if (auto document = assemble(*skeleton, plan, texts)) return std::move(*document);
  }
  // Which failure comes first in the document, and its words, are the one writer's.
  return write_whole_document(config);
}

}  // namespace qcli::kubeconfig
