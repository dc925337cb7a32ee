#include "client/errors/buffered_document.h"

#include <exception>
#include <utility>

namespace qcli::client {
namespace {

// Builds a Document from the parser's events without recursion, refusing excessive nesting.
class DocumentBuilder {
 public:
  using Json = nlohmann::json;

  bool null() { return put(Document{nullptr}); }
  bool boolean(bool v) { return put(Document{v}); }
  // Non-negative integers arrive as unsigned, so a signed zero can only be "-0", which is a float.
  bool number_integer(std::int64_t v) { return v == 0 ? put(Document{-0.0}) : put(Document{v}); }
  bool number_unsigned(std::uint64_t v) { return put(Document{v}); }
  bool number_float(double v, const std::string&) { return put(Document{v}); }
  bool string(std::string& v) { return put(Document{std::move(v)}); }
  bool binary(Json::binary_t&) { return false; }
  bool start_object(std::size_t) { return open(Document{DocumentObject{}}); }
  bool key(std::string& k) {
    pending_keys_.push_back(std::move(k));
    return true;
  }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(Document{DocumentArray{}}); }
  bool end_array() { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    return false;
  }

  std::optional<Document> take() { return std::move(root_); }

 private:
  bool open(Document container) {
    if (open_.size() >= kMaxDocumentDepth) return false;
    open_.push_back(std::move(container));
    return true;
  }

  bool close() {
    Document done = std::move(open_.back());
    open_.pop_back();
    return put(std::move(done));
  }

  bool put(Document value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return true;
    }
    auto& parent = open_.back().value;
    if (auto* array = std::get_if<DocumentArray>(&parent)) {
      array->push_back(std::move(value));
    } else {
      std::get<DocumentObject>(parent).push_back(
          DocumentMember{std::move(pending_keys_.back()), std::move(value)});
      pending_keys_.pop_back();
    }
    return true;
  }

  std::vector<Document> open_;
  std::vector<std::string> pending_keys_;
  std::optional<Document> root_;
};

bool starts_with_byte_order_mark(std::string_view text) {
  return text.starts_with("\xEF\xBB\xBF");
}

// The parser takes a NUL where a token is due for the end of the text, so `1\0x` would read as the
// document `1`. A NUL is never part of a JSON text: outside a string it is an unexpected character,
// inside one an unescaped control character. The strict reader refuses it in both places too.
bool holds_nul(std::string_view text) {
  return text.find('\0') != std::string_view::npos;
}

}  // namespace

std::optional<Document> parse_buffered_document(std::string_view text) {
  // The parser would silently skip a byte order mark; a JSON text may not start with one.
  if (starts_with_byte_order_mark(text) || holds_nul(text)) return std::nullopt;
  DocumentBuilder builder;
  try {
    if (!nlohmann::json::sax_parse(text, &builder, nlohmann::json::input_format_t::json, true,
                                   false)) {
      return std::nullopt;
    }
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return builder.take();
}

namespace {

struct ToJsonValue {
  JsonValue operator()(std::nullptr_t) const { return JsonValue(nullptr); }
  JsonValue operator()(bool v) const { return JsonValue(v); }
  JsonValue operator()(std::uint64_t v) const { return JsonValue(v); }
  JsonValue operator()(std::int64_t v) const { return JsonValue(v); }
  JsonValue operator()(double v) const { return JsonValue(v); }
  JsonValue operator()(const std::string& v) const { return JsonValue(v); }
  JsonValue operator()(const DocumentArray& items) const {
    JsonValue out = JsonValue::array();
    for (const auto& item : items) out.push_back(to_json_value(item));
    return out;
  }
  JsonValue operator()(const DocumentObject& members) const {
    JsonValue out = JsonValue::object();
    for (const auto& member : members) out[member.key] = to_json_value(member.value);
    return out;
  }
};

}  // namespace

JsonValue to_json_value(const Document& document) {
  return std::visit(ToJsonValue{}, document.value);
}

}  // namespace qcli::client
