#include "cli/process/captured_bytes.h"

#include <string_view>

#include "base/utf8.h"

namespace qcli::process {
namespace {

// How many bytes at the end of `bytes` a block must hand on: an incomplete UTF-8 sequence that the
// next bytes may complete, or a carriage return that a line feed may follow.
std::size_t unfinished_tail(std::string_view bytes) {
  if (bytes.ends_with('\r')) return 1;
  const std::size_t from = bytes.size() > 3 ? bytes.size() - 3 : 0;
  for (std::size_t start = bytes.size(); start-- > from;) {
    if (base::continues_code_point(bytes, start)) continue;
    // A sequence that could still be completed reads to the end without a scalar value.
    const base::Utf8Step step = base::decode_utf8(bytes, start);
    return !step.scalar && start + step.length == bytes.size() ? bytes.size() - start : 0;
  }
  return 0;
}

}  // namespace

void CapturedBytes::start_block() {
  std::string block(kBlockSize, '\0');
  if (!blocks_.empty()) {
    std::string& last = blocks_.back();
    const std::size_t tail = unfinished_tail(last);
    block.replace(0, tail, last, last.size() - tail, tail);
    last.resize(last.size() - tail);
    used_ = tail;
  }
  blocks_.push_back(std::move(block));
}

std::span<char> CapturedBytes::room() {
  if (blocks_.empty() || used_ == blocks_.back().size()) start_block();
  std::string& last = blocks_.back();
  return {last.data() + used_, last.size() - used_};
}

void CapturedBytes::commit(std::size_t count) {
  used_ += count;
}

void CapturedBytes::finish() {
  if (blocks_.empty()) return;
  blocks_.back().resize(used_);
  if (blocks_.back().empty())
    blocks_.pop_back();
  else
    blocks_.back().shrink_to_fit();
  used_ = blocks_.empty() ? 0 : blocks_.back().size();
}

std::size_t CapturedBytes::size() const {
  if (blocks_.empty()) return 0;
  std::size_t total = used_;
  for (std::size_t i = 0; i + 1 < blocks_.size(); ++i) total += blocks_[i].size();
  return total;
}

std::string CapturedBytes::text() const {
  std::string joined;
  joined.reserve(size());
  for (std::size_t i = 0; i < blocks_.size(); ++i)
    joined.append(blocks_[i], 0, i + 1 < blocks_.size() ? blocks_[i].size() : used_);
  return joined;
}

}  // namespace qcli::process
