#include "cli/util/natural_compare.h"

#include <cstddef>

#include "base/utf8.h"
#include "cli/util/unicode.h"

namespace qcli::util {
namespace {

constexpr char32_t kEnd = 0xffffffff;

// One side of the comparison: the current character and the position after it.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) { advance(); }

  char32_t current() const { return current_; }
  bool at_end() const { return current_ == kEnd; }
  bool at_digit() const { return current_ >= U'0' && current_ <= U'9'; }

  void advance() { current_ = pos_ < text_.size() ? base::next_code_point(text_, pos_) : kEnd; }
  void skip_white_space() {
    while (!at_end() && is_white_space(current_)) advance();
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  char32_t current_ = kEnd;
};

std::weak_ordering order_of(char32_t left, char32_t right) {
  return left <=> right;
}

// Both sides at a digit, one of them "0": digit by digit from the left. Equal when both runs
// end together, leaving both cursors on the characters after the runs.
std::weak_ordering left_aligned(Cursor& left, Cursor& right) {
  while (true) {
    if (const auto o = order_of(left.current(), right.current()); o != 0) return o;
    left.advance();
    right.advance();
    if (left.at_digit() && right.at_digit()) continue;
    if (left.at_digit()) return std::weak_ordering::greater;
    if (right.at_digit()) return std::weak_ordering::less;
    return std::weak_ordering::equivalent;
  }
}

// Both sides at a digit, neither "0": the longer run is larger, equal lengths by the first
// differing digit.
std::weak_ordering right_aligned(Cursor& left, Cursor& right) {
  auto pending = order_of(left.current(), right.current());
  while (true) {
    left.advance();
    right.advance();
    if (left.at_digit() && right.at_digit()) {
      if (pending == 0) pending = order_of(left.current(), right.current());
      continue;
    }
    if (left.at_digit()) return std::weak_ordering::greater;
    if (right.at_digit()) return std::weak_ordering::less;
    return pending;
  }
}

}  // namespace

std::weak_ordering natural_compare(std::string_view left_text, std::string_view right_text) {
  Cursor left(left_text);
  Cursor right(right_text);
  while (true) {
    left.skip_white_space();
    right.skip_white_space();
    if (left.at_end() || right.at_end()) {
      if (left.at_end() && right.at_end()) return std::weak_ordering::equivalent;
      return left.at_end() ? std::weak_ordering::less : std::weak_ordering::greater;
    }
    if (left.at_digit() && right.at_digit()) {
      const bool zero = left.current() == U'0' || right.current() == U'0';
      const auto o = zero ? left_aligned(left, right) : right_aligned(left, right);
      if (o != 0) return o;
      continue;
    }
    if (const auto o = order_of(left.current(), right.current()); o != 0) return o;
    left.advance();
    right.advance();
  }
}

}  // namespace qcli::util
