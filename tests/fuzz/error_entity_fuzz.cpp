// Fuzzes the reading of error bodies into entities and the rendering of the resulting errors: both
// must accept any bytes, agree on whether the body is one JSON document (with each other and with
// the strict reader), and render one line.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/utf8.h"
#include "client/errors/api_error.h"
#include "client/json/cursor.h"

namespace {

using qcli::client::ApiError;
using qcli::client::ResponseContent;

// The reader sees exactly the bytes of `text`, in a buffer of their own size, so that a read past
// their end is caught (a std::string would leave its terminating NUL there to be read).
template <class E>
std::string render(std::uint16_t status, std::string_view text, bool& has_entity) {
  const std::vector<char> exact(text.begin(), text.end());
  auto entity = qcli::client::read_error_entity<E>(std::string_view(exact.data(), exact.size()));
  has_entity = entity.has_value();
  auto error =
      ApiError<E>::response_error(ResponseContent<E>{status, std::string(text), std::move(entity)});
  return qcli::client::client_error_text(error);
}

void require(bool condition) {
  if (!condition) __builtin_trap();
}

// Whether the strict reader takes `text` as one JSON value. The untyped reading is the stricter of
// the two (it also refuses deep nesting, lone surrogates, numbers out of range and invalid UTF-8),
// so a body it takes for a document must pass here too.
bool strict_reads_one_value(std::string_view text) {
  const std::vector<char> exact(text.begin(), text.end());
  qcli::client::json::Cursor cursor(std::string_view(exact.data(), exact.size()));
  return cursor.skip_value() && cursor.finish();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text =
      qcli::base::decode_utf8_lossy(std::string_view(reinterpret_cast<const char*>(data), size));
  bool with_entity = false;
  bool without_entity = false;
  std::string with = render<qcli::client::GetBidsV2SpotBidsGetError>(422, text, with_entity);
  std::string without =
      render<qcli::client::GetProjectsV2ProjectsGetError>(500, text, without_entity);
  require(with_entity == without_entity);
  require(!with_entity || strict_reads_one_value(text));
  require(with.find('\n') == std::string::npos && without.find('\n') == std::string::npos);
  require(with.starts_with("ResponseError(ResponseContent { status: 422, content: \""));
  // Raw bytes too: the reader must cope with text that is not valid UTF-8.
  bool raw_entity = false;
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  render<qcli::client::GetSshKeysV2SshKeysGetError>(400, raw, raw_entity);
  require(!raw_entity || strict_reads_one_value(raw));
  return 0;
}
