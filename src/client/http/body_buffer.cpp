#include "client/http/body_buffer.h"

#include <algorithm>
#include <utility>

namespace qcli::client::http {
namespace {

// Large enough that a block costs next to nothing per byte, small enough that the last one's
// unused room does not matter.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

}  // namespace

void BodyBuffer::append(std::string_view chunk) {
  size_ += chunk.size();
  if (blocks_.empty() && (text_.size() + chunk.size() <= std::max(text_.capacity(), kBlockBytes))) {
    text_.append(chunk);
    return;
  }
  if (blocks_.empty() || blocks_.back().size() + chunk.size() > blocks_.back().capacity()) {
    blocks_.emplace_back().reserve(std::max(chunk.size(), kBlockBytes));
  }
  blocks_.back().append(chunk);
}

void BodyBuffer::clear() {
  text_.clear();
  blocks_.clear();
  size_ = 0;
}

std::string BodyBuffer::take() {
  if (blocks_.empty()) {
    size_ = 0;
    return std::exchange(text_, {});
  }
  std::string whole;
  whole.reserve(size_);
  whole.append(text_);
  std::string().swap(text_);
  for (auto& block : blocks_) {
    whole.append(block);
    std::string().swap(block);
  }
  clear();
  return whole;
}

}  // namespace qcli::client::http
