// Feeds arbitrary bytes to every whole-body reader of the service's records. Besides not crashing,
// each success must be stable: the same text with white space after it reads the same, and the
// text cut before its last byte fails with an end-of-text error at the cut.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "client/json/document.h"
#include "client/json/text_position.h"
#include "client/models/models.h"

namespace {

using namespace qcli::client;

void check(bool condition) {
  if (!condition) std::abort();
}

template <class Reader>
void exercise(std::string_view text, Reader read) {
  const auto first = read(text);
  if (!first) {
    // A fault is always placed inside the text (or at its end).
    const auto end = json::text_position(text, text.size());
    check(first.error().line <= end.line);
    return;
  }
  check(read(text) == first);
  const std::string padded = std::string(text) + " \n\t\r";
  check(read(padded) == first);

  // Every body type is an array or an object, so the text ends with a bracket or a brace after
  // optional white space; without it the reader must run out of text.
  std::size_t last = text.find_last_not_of(" \t\r\n");
  check(last != std::string_view::npos);
  // In a buffer of its own size, so that a read past the cut is caught.
  const std::vector<char> cut_bytes(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(last));
  const std::string_view cut(cut_bytes.data(), cut_bytes.size());
  const auto truncated = read(cut);
  check(!truncated);
  check(truncated.error().message.starts_with("EOF while parsing"));
  const auto end = json::text_position(cut, cut.size());
  check(truncated.error().line == end.line && truncated.error().column == end.column);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  exercise(text, json::read_document<std::vector<models::ProjectModel>>);
  exercise(text, json::read_document<std::vector<models::NewSshKeyModel>>);
  exercise(text, json::read_document<std::vector<models::TeammateResponse>>);
  exercise(text, json::read_document<std::vector<models::InstanceTypeModel>>);
  exercise(text, json::read_document<std::vector<models::AuctionModel>>);
  exercise(text, json::read_document<std::vector<models::KubernetesClusterModel>>);
  exercise(text, json::read_document<models::KubernetesClusterModel>);
  exercise(text, json::read_document<models::BidModel>);
  exercise(text, json::read_document<models::GetBidsResponse>);
  exercise(text, json::read_document<models::GetInstancesResponse>);
  return 0;
}
