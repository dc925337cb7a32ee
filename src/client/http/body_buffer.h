#pragma once
// A response body as it arrives. A body of declared length goes straight into one text made large
// enough at once; one of unknown length (a chunked answer) goes, past its first block, into blocks
// joined once at the end, each freed as soon as it is copied. So a body of B bytes is never held
// twice: growing a single text would copy it while both copies are resident.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qcli::client::http {

class BodyBuffer {
 public:
  // Makes room for a body of `length` bytes; call before the first append.
  void expect(std::size_t length) { text_.reserve(length); }
  void append(std::string_view chunk);
  std::size_t size() const { return size_; }
  void clear();
  // The whole body as one text; the buffer is empty afterwards.
  std::string take();

 private:
  std::string text_;                 // the first bytes, or the whole body of declared length
  std::vector<std::string> blocks_;  // the rest, in order
  std::size_t size_ = 0;
};

}  // namespace qcli::client::http
