/*
 * Drives libyaml's emitter with one reused event: each call prepares the event, and emit_next
 * either hands it over or records the first failure. The constructor opens the stream and the
 * document, finish closes and flushes them, and the emitter's output handler appends every byte
 * into output_. node walks a YamlValue recursively, picking a scalar style for texts and a tag for
 * numbers whose text would read back as another kind, and carries a tagged value's tag down to the
 * node it wraps. Once failure_ holds a message, each call returns early.
 */
#include "cli/kubeconfig/yaml_writer.h"

#include <fmt/format.h>
#include <yaml.h>

#include <climits>
#include <utility>

#include "base/try.h"
#include "cli/kubeconfig/yaml_scalar.h"

namespace qcli::kubeconfig {
namespace {

// Strings with static storage, since scalar takes a tag by pointer and libyaml reads it when the
// event is built.
const std::string kFloatTag = "tag:yaml.org,2002:float";
const std::string kIntTag = "tag:yaml.org,2002:int";

// libyaml's output handler: C calls it, so nothing may be thrown through it.
int append_output(void* data, unsigned char* buffer, std::size_t size) noexcept {
  // Returning 0 reports a write error to libyaml, which fails the emit and with it the writer; 1
  // means the bytes were taken.
  try {
    static_cast<std::string*>(data)->append(reinterpret_cast<const char*>(buffer), size);
    return 1;
  } catch (...) {
    return 0;
  }
}

yaml_char_t* c_bytes(std::string_view text) {
  // libyaml copies what it is given and never writes to it.
  return reinterpret_cast<yaml_char_t*>(const_cast<char*>(text.data()));
}

yaml_scalar_style_t style_for_text(std::string_view text) {
  // A line break decides first, so "a\nb" becomes a literal block even where it would also need
  // quotes.
  if (text.find('\n') != std::string_view::npos) return YAML_LITERAL_SCALAR_STYLE;
  if (needs_quotes(text)) return YAML_SINGLE_QUOTED_SCALAR_STYLE;
  return YAML_PLAIN_SCALAR_STYLE;
}

// The tag a number needs when its text alone would read as another kind of number.
const std::string* number_tag(const YamlNumber& number) {
  const auto as_written = parse_number_form(number.text);
  // A text that reads back as the same kind of number needs no tag; only the kind is compared, not
  // the exact value.
  if (as_written && as_written->value.index() == number.value.index()) return nullptr;
  // A double written as "1" reads back as an unsigned integer, so it gets !!float; a text that
  // reads as no number at all also gets the tag of its own kind.
  return std::holds_alternative<double>(number.value) ? &kFloatTag : &kIntTag;
}

}  // namespace

struct YamlWriter::State {
  // One event is reused for every call; emit_next consumes it each time, so it holds at most the
  // one being emitted.
  yaml_emitter_t emitter{};
  yaml_event_t event{};
};

YamlWriter::YamlWriter() : state_(std::make_unique<State>()) {
  yaml_emitter_t* emitter = &state_->emitter;
  if (yaml_emitter_initialize(emitter) == 0) {
    fail("out of memory");
    return;
  }
  // libyaml keeps this pointer to output_; the class can be neither copied nor moved, so the
  // pointer stays valid for the emitter's life.
  yaml_emitter_set_output(emitter, append_output, &output_);
  yaml_emitter_set_unicode(emitter, 1);
  yaml_emitter_set_width(emitter, -1);  // long texts stay on one line
  yaml_event_t* event = &state_->event;
  // Stream start, then document start, each through emit_next, so a failure here is kept until
  // finish reports it.
  emit_next(yaml_stream_start_event_initialize(event, YAML_UTF8_ENCODING) != 0);
  // The final 1 marks the start as implicit, so no "---" line is written.
  emit_next(yaml_document_start_event_initialize(event, nullptr, nullptr, nullptr, 1) != 0);
}

YamlWriter::~YamlWriter() {
  yaml_emitter_delete(&state_->emitter);
}

void YamlWriter::fail(std::string message) {
  // Only the first message is kept; later ones are dropped.
  if (!failure_) failure_ = YamlError{std::move(message)};
}

// Hands the prepared event to the emitter, which owns it from then on.
void YamlWriter::emit_next(bool initialized) {
  if (failure_) {
    // An event that was built but will not be emitted is deleted here, since the emitter never
    // takes it.
    if (initialized) yaml_event_delete(&state_->event);
    return;
  }
  // A failed initializer left nothing to free, and its failure is reported as a text or tag that
  // is not UTF-8.
  if (!initialized) return fail("a text or tag that is not UTF-8");
  if (yaml_emitter_emit(&state_->emitter, &state_->event) == 0) {
    const char* problem = state_->emitter.problem;
    // The emitter's own problem text is used whenever it set one.
    fail(fmt::format("YAML writer: {}", problem == nullptr ? "write failed" : problem));
  }
}

void YamlWriter::scalar(std::string_view text, int style, const std::string* tag) {
  if (failure_) return;
  // libyaml takes the length as an int, so a longer text is refused before the cast below.
  if (text.size() > INT_MAX) return fail("a text too long for the YAML writer");
  // An untagged scalar sets both implicit flags so that no tag is written; a tagged one clears
  // them, so a double 1 written "1" comes out as !!float 1.
  const bool implicit = tag == nullptr;
  emit_next(yaml_scalar_event_initialize(&state_->event, nullptr,
                                         implicit ? nullptr : c_bytes(*tag), c_bytes(text),
                                         static_cast<int>(text.size()), implicit, implicit,
                                         static_cast<yaml_scalar_style_t>(style)) != 0);
}

void YamlWriter::collection(bool is_sequence, const std::string* tag) {
  if (failure_) return;
  yaml_char_t* tag_bytes = tag == nullptr ? nullptr : c_bytes(*tag);
  // No tag means implicit, so libyaml writes no tag for the collection.
  const int implicit = tag == nullptr;
  emit_next(is_sequence ? yaml_sequence_start_event_initialize(&state_->event, nullptr, tag_bytes,
                                                               implicit, YAML_BLOCK_SEQUENCE_STYLE)
                        : yaml_mapping_start_event_initialize(&state_->event, nullptr, tag_bytes,
                                                              implicit, YAML_BLOCK_MAPPING_STYLE));
}

void YamlWriter::begin_mapping() {
  collection(false, nullptr);
}
void YamlWriter::begin_sequence() {
  collection(true, nullptr);
}

void YamlWriter::end_mapping() {
  if (!failure_) emit_next(yaml_mapping_end_event_initialize(&state_->event) != 0);
}

void YamlWriter::end_sequence() {
  if (!failure_) emit_next(yaml_sequence_end_event_initialize(&state_->event) != 0);
}

void YamlWriter::text(std::string_view text) {
  scalar(text, style_for_text(text), nullptr);
}

void YamlWriter::value(const YamlValue& value) {
  node(value, nullptr);
}

// A value with the tag of the tagged value that holds it, if any.
void YamlWriter::node(const YamlValue& value, const std::string* tag) {
  const YamlValue::Data& data = value.data();
  if (std::holds_alternative<YamlNull>(data)) {
    scalar("null", YAML_PLAIN_SCALAR_STYLE, tag);
  } else if (const bool* boolean = std::get_if<bool>(&data)) {
    scalar(*boolean ? "true" : "false", YAML_PLAIN_SCALAR_STYLE, tag);
  } else if (const auto* number = std::get_if<YamlNumber>(&data)) {
    // A tag from the enclosing tagged value wins over the one number_tag would choose.
    scalar(number->text, YAML_PLAIN_SCALAR_STYLE, tag != nullptr ? tag : number_tag(*number));
  } else if (const auto* text_value = std::get_if<std::string>(&data)) {
    scalar(*text_value, style_for_text(*text_value), tag);
  } else if (const auto* sequence = std::get_if<YamlSequence>(&data)) {
    collection(true, tag);
    // Items and entries get no tag from here; a tagged item brings its own tag through the last
    // branch.
    for (const YamlValue& item : *sequence) node(item, nullptr);
    end_sequence();
  } else if (const auto* mapping = std::get_if<YamlMapping>(&data)) {
    collection(false, tag);
    for (const YamlEntry& entry : *mapping) {
      // Keys are full values, so a mapping or sequence used as a key is written as well.
      node(entry.key, nullptr);
      node(entry.value, nullptr);
    }
    end_mapping();
  } else if (tag != nullptr) {
    // A node holds only one tag, so a tagged value directly inside another cannot be written.
    fail("a tagged value inside a tagged value has no YAML form");
  } else {
    const auto& tagged = std::get<YamlTagged>(data);
    // The inner value is written with this tag attached to its own node.
    node(tagged.value(), &tagged.tag());
  }
}

std::expected<std::string, YamlError> YamlWriter::finish() && {
  // The final 1 makes the document end implicit, so no "..." line is written.
  if (!failure_) emit_next(yaml_document_end_event_initialize(&state_->event, 1) != 0);
  if (!failure_) emit_next(yaml_stream_end_event_initialize(&state_->event) != 0);
  // Flushing pushes any bytes still buffered in the emitter through append_output into output_.
  if (!failure_ && yaml_emitter_flush(&state_->emitter) == 0) fail("YAML writer: flush failed");
  if (failure_) return std::unexpected(std::move(*failure_));
  // The && qualifier means finish is called on a writer that is going away, so its output can be
  // moved out.
  return std::move(output_);
}

}  // namespace qcli::kubeconfig
