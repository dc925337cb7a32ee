/*
 * Turns the event stream of libyaml's parser into a YamlDocument whose nodes are addressed by
 * their index. read_yaml_document pulls events one at a time, each in its own Event wrapper, and
 * hands them to a DocumentBuilder. The builder appends a node for each scalar or collection start
 * and attaches it to the innermost open collection. An alias attaches the existing node again
 * rather than copying it, and a collection's anchor is registered only when the collection closes,
 * so an alias can only name a finished subtree. The builder keeps running counts of repeated nodes
 * and expanded bytes and refuses the document once either limit is crossed.
 */
#include "cli/kubeconfig/yaml_document.h"

#include "base/try.h"

#include <fmt/format.h>
#include <yaml.h>

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <utility>

namespace qcli::kubeconfig {
namespace {

// libyaml leaves tag and anchor pointers null when they are absent; those read as an empty view,
// which the untagged check and the anchor test in close_collection rely on.
std::string_view c_text(const yaml_char_t* text) {
  return text == nullptr ? std::string_view() : reinterpret_cast<const char*>(text);
}

YamlMark mark_of(const yaml_mark_t& mark) {
  return {mark.line + 1, mark.column + 1};
}

// Any style not listed here, including libyaml's "any" style, is treated as plain.
YamlScalarStyle style_of(yaml_scalar_style_t style) {
  switch (style) {
    case YAML_SINGLE_QUOTED_SCALAR_STYLE:
      return YamlScalarStyle::single_quoted;
    case YAML_DOUBLE_QUOTED_SCALAR_STYLE:
      return YamlScalarStyle::double_quoted;
    case YAML_LITERAL_SCALAR_STYLE:
      return YamlScalarStyle::literal;
    case YAML_FOLDED_SCALAR_STYLE:
      return YamlScalarStyle::folded;
    default:
      return YamlScalarStyle::plain;
  }
}

std::unexpected<YamlError> fail(std::string message) {
  return std::unexpected(YamlError{std::move(message)});
}

// libyaml's description of why it stopped.
YamlError parser_error(const yaml_parser_t& parser) {
  // A reader error (bad encoding) carries a byte offset rather than a line and column, so it is
  // reported by offset; other errors name the context they occurred in, when libyaml gives one,
  // before the problem.
  const std::string_view problem = parser.problem == nullptr ? "unknown problem" : parser.problem;
  switch (parser.error) {
    case YAML_MEMORY_ERROR:
      return {"out of memory while reading YAML"};
    case YAML_READER_ERROR:
      return {fmt::format("{} at byte {}", problem, parser.problem_offset)};
    default:
      break;
  }
  std::string message;
  if (parser.context != nullptr) {
    message =
        fmt::format("{} at {}: ", parser.context, describe_mark(mark_of(parser.context_mark)));
  }
  message += fmt::format("{} at {}", problem, describe_mark(mark_of(parser.problem_mark)));
  return {std::move(message)};
}

// Builds the node graph from the parser's events, one at a time.
class DocumentBuilder {
 public:
  // The expanded size starts at the input's own length; each alias then adds the scalar text of
  // the subtree it repeats.
  explicit DocumentBuilder(std::size_t input_bytes) : expanded_bytes_(input_bytes) {}

  std::expected<void, YamlError> on_event(const yaml_event_t& event) {
    switch (event.type) {
      case YAML_DOCUMENT_START_EVENT:
        // Document starts are counted so that a stream of several documents fails at the start of
        // the second instead of mixing their nodes into one graph.
        if (++documents_ > 1) {
          return fail(fmt::format("a second YAML document at {}; one at most is read",
                                  describe_mark(mark_of(event.start_mark))));
        }
        return {};
      case YAML_ALIAS_EVENT:
        return on_alias(event);
      case YAML_SCALAR_EVENT:
        return on_scalar(event);
      case YAML_SEQUENCE_START_EVENT:
        return open_collection(YamlNodeKind::sequence, event, event.data.sequence_start.tag,
                               event.data.sequence_start.anchor);
      case YAML_MAPPING_START_EVENT:
        return open_collection(YamlNodeKind::mapping, event, event.data.mapping_start.tag,
                               event.data.mapping_start.anchor);
      case YAML_SEQUENCE_END_EVENT:
      case YAML_MAPPING_END_EVENT:
        return close_collection();
      default:
        return {};
    }
  }

  // Called after the stream end; moves the finished graph out of the builder.
  YamlDocument take() && { return std::move(document_); }

 private:
  // A collection still receiving children; its anchor waits here until the collection closes.
  struct Open {
    YamlNodeId id;
    std::string anchor;
  };

  std::expected<YamlNodeId, YamlError> add_node(YamlNodeKind kind, const yaml_event_t& event,
                                                const yaml_char_t* tag) {
    // Ids are a node's index in nodes; refusing once the count reaches the id type's maximum keeps
    // every id representable.
    if (document_.nodes.size() >= std::numeric_limits<YamlNodeId>::max()) {
      return fail("too many YAML nodes");
    }
    const auto id = static_cast<YamlNodeId>(document_.nodes.size());
    YamlNode& node = document_.nodes.emplace_back();
    node.kind = kind;
    node.tag = c_text(tag);
    node.mark = mark_of(event.start_mark);
    attach(id);
    return id;
  }

  // With nothing open the node becomes the root; otherwise it joins the innermost open collection,
  // so a mapping's children arrive as key, value, key, value in event order.
  void attach(YamlNodeId id) {
    if (open_.empty()) {
      document_.root = id;
    } else {
      document_.nodes[open_.back().id].children.push_back(id);
    }
  }

  std::expected<void, YamlError> on_scalar(const yaml_event_t& event) {
    const auto& scalar = event.data.scalar;
    auto id = add_node(YamlNodeKind::scalar, event, scalar.tag);
    QCLI_TRY(id);
    YamlNode& node = document_.nodes[*id];
    node.style = style_of(scalar.style);
    // The text is copied out of the event, which is freed once the loop in read_yaml_document
    // moves on.
    node.text.assign(reinterpret_cast<const char*>(scalar.value), scalar.length);
    node.bytes = scalar.length;
    // A scalar's anchor can be used at once; a later anchor of the same name replaces the earlier
    // entry, so aliases after it name the newer node.
    if (scalar.anchor != nullptr) anchors_[std::string(c_text(scalar.anchor))] = *id;
    return {};
  }

  std::expected<void, YamlError> on_alias(const yaml_event_t& event) {
    const std::string_view anchor = c_text(event.data.alias.anchor);
    // Collections enter this map only when they close, so an alias inside the collection its
    // anchor names finds nothing and is refused; this keeps the graph free of cycles.
    const auto found = anchors_.find(std::string(anchor));
    if (found == anchors_.end()) {
      return fail(fmt::format("unknown anchor \"{}\" at {}", anchor,
                              describe_mark(mark_of(event.start_mark))));
    }
    const YamlNode& named = document_.nodes[found->second];
    // Each alias charges the full size of the subtree it names: aliasing a sequence of three
    // scalars (size 4) twice adds 8.
    repeats_ += named.size;
    if (repeats_ > kMaxAliasRepeats) {
      return fail(fmt::format("aliases repeat more than {} nodes (at {})", kMaxAliasRepeats,
                              describe_mark(mark_of(event.start_mark))));
    }
    // No overflow: each subtree's bytes are within what the document expanded to so far.
    expanded_bytes_ += named.bytes;
    if (expanded_bytes_ > kMaxExpandedBytes) {
      return std::unexpected(YamlError{
          fmt::format("aliases expand the document beyond {} MiB (at {})",
                      kMaxExpandedBytes / (1024 * 1024), describe_mark(mark_of(event.start_mark))),
          true});
    }
    // The named node's id is attached again, not copied, so a repeated subtree is stored once.
    attach(found->second);
    return {};
  }

  std::expected<void, YamlError> open_collection(YamlNodeKind kind, const yaml_event_t& event,
                                                 const yaml_char_t* tag,
                                                 const yaml_char_t* anchor) {
    // Limits how deeply collections open while reading; close_collection separately checks the
    // extra height that aliases add.
    if (open_.size() >= kMaxYamlHeight) {
      return fail(fmt::format("YAML nested deeper than {} levels at {}", kMaxYamlHeight,
                              describe_mark(mark_of(event.start_mark))));
    }
    auto id = add_node(kind, event, tag);
    QCLI_TRY(id);
    open_.push_back({*id, std::string(c_text(anchor))});
    return {};
  }

  // The subtree is complete: its size and height are known, and its anchor may now be named.
  std::expected<void, YamlError> close_collection() {
    // Size starts at 1 for the node itself and adds each child's size, aliased children included;
    // height is one more than the tallest child. A mapping holding one key and a sequence of two
    // scalars ends with size 5 and height 3.
    Open closed = std::move(open_.back());
    open_.pop_back();
    YamlNode& node = document_.nodes[closed.id];
    for (const YamlNodeId child : node.children) {
      const YamlNode& below = document_.nodes[child];
      node.size += below.size;
      node.bytes += below.bytes;
      node.height = std::max(node.height, below.height + 1);
    }
    // A subtree built from aliases can be taller than the stack of open collections ever was, so
    // the limit is checked again on the computed height.
    if (node.height > kMaxYamlHeight) {
      return fail(fmt::format("YAML nested deeper than {} levels through aliases at {}",
                              kMaxYamlHeight, describe_mark(node.mark)));
    }
    if (!closed.anchor.empty()) anchors_[std::move(closed.anchor)] = closed.id;
    return {};
  }

  YamlDocument document_;
  std::vector<Open> open_;
  std::unordered_map<std::string, YamlNodeId> anchors_;
  std::uint64_t repeats_ = 0;
  std::uint64_t expanded_bytes_;  // the input's bytes, and the scalar text aliases repeat
  int documents_ = 0;
};

class Parser {
 public:
  // yaml_parser_initialize returns nonzero on success; ready_ records this so that
  // read_yaml_document can check it before using the parser.
  Parser() : ready_(yaml_parser_initialize(&parser_) != 0) {}
  ~Parser() { yaml_parser_delete(&parser_); }
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  bool ready() const { return ready_; }
  yaml_parser_t* get() { return &parser_; }

 private:
  yaml_parser_t parser_{};
  bool ready_;
};

class Event {
 public:
  Event() = default;
  // Frees what libyaml allocated for the event; because read_yaml_document makes a new Event each
  // loop pass, each event is released before the next one is parsed.
  ~Event() { yaml_event_delete(&event_); }
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  yaml_event_t* get() { return &event_; }

 private:
  yaml_event_t event_{};
};

}  // namespace

std::expected<YamlDocument, YamlError> read_yaml_document(std::string_view input) {
  Parser parser;
  if (!parser.ready()) return fail("out of memory while reading YAML");
  // libyaml insists on a buffer even for no input at all.
  static const char kNothing = '\0';
  // A default-constructed string_view has a null data pointer.
  const char* bytes = input.data() == nullptr ? &kNothing : input.data();
  yaml_parser_set_input_string(parser.get(), reinterpret_cast<const unsigned char*>(bytes),
                               input.size());
  DocumentBuilder builder(input.size());
  for (;;) {
    Event event;
    // yaml_parser_parse returns 0 on failure and leaves the reason in the parser's error fields.
    if (yaml_parser_parse(parser.get(), event.get()) == 0) {
      return std::unexpected(parser_error(*parser.get()));
    }
    // The stream end event is not passed on; the other stream and document events reach on_event
    // and fall to its default case.
    if (event.get()->type == YAML_STREAM_END_EVENT) break;
    QCLI_TRY(builder.on_event(*event.get()));
  }
  return std::move(builder).take();
}

std::string describe_mark(YamlMark mark) {
  return fmt::format("line {} column {}", mark.line, mark.column);
}

// A quoted empty string or a tagged empty scalar is not an empty plain scalar, even though its
// text is also empty.
bool is_empty_plain(const YamlNode& node) {
  return node.kind == YamlNodeKind::scalar && node.style == YamlScalarStyle::plain &&
         node.tag.empty() && node.text.empty();
}

}  // namespace qcli::kubeconfig
