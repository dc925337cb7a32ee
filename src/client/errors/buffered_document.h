#pragma once
// An error body held as one buffered JSON document. Unlike JsonValue it keeps every member of an
// object, repeated keys included, so that the typed readings can refuse a repeated field.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "client/errors/json_value.h"

namespace qcli::client {

struct Document;
struct DocumentMember;
using DocumentArray = std::vector<Document>;
using DocumentObject = std::vector<DocumentMember>;

struct Document {
  std::variant<std::nullptr_t, bool, std::uint64_t, std::int64_t, double, std::string,
               DocumentArray, DocumentObject>
      value;
};

struct DocumentMember {
  std::string key;
  Document value;
};

// Arrays and objects may nest at most this many levels below the top.
inline constexpr std::size_t kMaxDocumentDepth = 127;

// The whole text as one JSON document (white space around it only), or nothing when it is not one
// or nests deeper than kMaxDocumentDepth.
std::optional<Document> parse_buffered_document(std::string_view text);

// The document as a JsonValue; of repeated keys the last member wins.
JsonValue to_json_value(const Document& document);

}  // namespace qcli::client
