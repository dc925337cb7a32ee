#pragma once
// The reading state of the strict JSON reader: the whole text in memory, a position that only moves
// forward, and the first fault met. Every step returns false once it has recorded a fault; callers
// stop at the first false, so a fault is never overwritten.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/json/read_error.h"

namespace qcli::client::json {

// The fixed fault texts that several steps share.
inline constexpr std::string_view kEofValue = "EOF while parsing a value";
inline constexpr std::string_view kEofList = "EOF while parsing a list";
inline constexpr std::string_view kEofObject = "EOF while parsing an object";
inline constexpr std::string_view kEofString = "EOF while parsing a string";
inline constexpr std::string_view kExpectedValue = "expected value";
inline constexpr std::string_view kTrailingComma = "trailing comma";
inline constexpr std::string_view kTrailingCharacters = "trailing characters";

// A number as read: its kind decides which messages it gets.
struct Number {
  enum class Kind : std::uint8_t { Unsigned, Negative, Float };
  Kind kind = Kind::Unsigned;
  std::uint64_t unsigned_value = 0;  // Unsigned
  std::int64_t negative_value = 0;   // Negative (always below zero)
  double float_value = 0;            // Float, "-0" included
};

// What the separator before the next element or member of a container turned out to be.
enum class Step : std::uint8_t { Item, Close, Fault };

class Cursor {
 public:
  static constexpr int kEnd = -1;

  explicit Cursor(std::string_view text)
      : begin_(text.data()),
        p_(text.data()),
        end_(text.data() + text.size()),
        reservation_budget_(2 * text.size()) {}

  // Skips white space and returns the next byte without taking it, or kEnd.
  int peek() {
    while (p_ < end_) {
      const unsigned char c = static_cast<unsigned char>(*p_);
      if (c > ' ' || (c != ' ' && c != '\n' && c != '\r' && c != '\t')) return c;
      ++p_;
    }
    return kEnd;
  }
  // Takes the byte that peek() returned.
  void bump() { ++p_; }

  // The value readers below expect peek() to have shown the byte that starts their value.
  bool read_string(std::string& out);        // at the opening quote
  bool read_key(std::string_view& out);      // at the opening quote; valid until the next key
  bool read_number(Number& out);             // at '-' or a digit
  bool read_literal(std::string_view rest);  // after the first letter of null, true or false
  bool skip_value();                         // any value, any depth, without recursion

  // Container steps: after '[' or '{' (or after an element or member), what comes next. A member
  // step also reads the key; the colon is left for expect_colon().
  Step next_element(bool& first);
  // `expected` is the key the caller thinks comes next (plain text, no escapes): when the text has
  // exactly that key, it is taken without scanning.
  Step next_member(bool& first, std::string_view& key, std::string_view expected = {});
  bool expect_colon() {
    if (p_ < end_ && *p_ == ':') {
      ++p_;
      return true;
    }
    return expect_colon_after_space();
  }
  // After the last element of a fixed-length array: only the closing bracket may follow.
  bool close_fixed_array();
  // After the whole value: only white space may follow.
  bool finish();

  // Faults. fail_here: at the current position; fail_peeked: just after the byte under the cursor;
  // fail_invalid_type: reads the value under the cursor to name what was found.
  bool fail_here(std::string_view message) { return fail_at(message, p_); }
  bool fail_peeked(std::string_view message) { return fail_at(message, p_ < end_ ? p_ + 1 : end_); }
  bool fail_invalid_type(std::string_view expected);
  bool fail_at(std::string_view message, const char* at);

  // Long lists reserve room from an estimate of their length; the estimates of one reading may
  // take at most twice the text's size in total, so a misleading text cannot inflate memory.
  std::size_t remaining() const { return static_cast<std::size_t>(end_ - p_); }
  bool take_reservation(std::size_t bytes) {
    if (bytes > reservation_budget_) return false;
    reservation_budget_ -= bytes;
    return true;
  }

  bool failed() const { return failed_; }
  ReadError error() const;
  std::size_t offset() const { return static_cast<std::size_t>(p_ - begin_); }

 private:
  Step fault_after_peek(std::string_view message);
  bool expect_colon_after_space();
  bool take_expected_key(std::string_view expected);
  bool scan_number(Number* out);
  bool read_string_tail(std::string& out);
  bool read_escape(std::string& out);
  bool read_unicode_escape(std::string& out);
  bool read_hex4(std::uint32_t& out);
  bool skip_string();
  bool skip_escape();
  bool skip_key_and_colon();
  bool describe_found_value(std::string& found);

  const char* begin_;
  const char* p_;
  const char* end_;
  std::string scratch_;       // keys with escapes
  std::vector<char> frames_;  // open containers of a skipped value
  std::size_t reservation_budget_;
  bool failed_ = false;
  std::string message_;
  std::size_t error_offset_ = 0;
};

}  // namespace qcli::client::json
