// Captured bytes in blocks: the bytes kept in order however the reads fall, blocks that each read
// as text on their own, and the node lines written from them exactly as from the whole text.

#include "cli/process/captured_bytes.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/output/instance_output.h"

namespace qcli::process {
namespace {

constexpr std::size_t kBlock = CapturedBytes::kBlockSize;

// `bytes` read in reads of at most `read_size` bytes.
CapturedBytes captured(const std::string& bytes, std::size_t read_size) {
  CapturedBytes into;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::span<char> room = into.room();
    const std::size_t count = std::min({room.size(), read_size, bytes.size() - at});
    std::memcpy(room.data(), bytes.data() + at, count);
    into.commit(count);
    at += count;
  }
  into.finish();
  return into;
}

// Filler of `length` bytes, then `tail`: the tail lands across the first block's end.
std::string across_block_end(std::size_t offset, const std::string& tail) {
  std::string bytes(kBlock - offset, 'x');
  for (std::size_t i = 99; i < bytes.size(); i += 100) bytes[i] = '\n';
  return bytes + tail + "\nafter\n";
}

std::string written_lines(const CapturedBytes& bytes) {
  std::string out;
  auto written = output::write_node_lines(7, bytes.blocks(), [&](std::string_view piece) {
    out += piece;
    return CommandResult<void>{};
  });
  EXPECT_TRUE(written);
  return out;
}

TEST(CapturedBytes, KeepsTheBytesAndTheirLinesWhereverABlockEnds) {
  // Sequences and line ends that a block's end may cut: each placed to straddle it at every offset.
  const std::vector<std::string> tails = {
      "\xe2\x82\xac",      // a three-byte sequence
      "\xf0\x9f\x98\x80",  // a four-byte one
      "\r\n",              // a line end whose carriage return goes
      "\r\r\n",
      "\xe2\x82",      // cut short for good: one U+FFFD
      "\xed\xa0\x80",  // a surrogate: ill-formed from its second byte
      "\xc3",          // alone before the line feed
      "\x80\x80",      // stray continuation bytes
  };
  for (const std::string& tail : tails) {
    for (std::size_t offset = 0; offset <= tail.size() + 1; ++offset) {
      const std::string bytes = across_block_end(offset, tail);
      for (std::size_t read_size : {kBlock, std::size_t{4096}, std::size_t{1}}) {
        if (read_size == 1 && offset != 1) continue;  // byte by byte once per tail is plenty
        const CapturedBytes into = captured(bytes, read_size);
        ASSERT_EQ(into.text(), bytes);
        EXPECT_EQ(into.size(), bytes.size());
        EXPECT_EQ(written_lines(into), output::node_lines(7, bytes))
            << testing::PrintToString(tail) << " offset " << offset << " reads " << read_size;
      }
    }
  }
}

TEST(CapturedBytes, HoldsLittleMoreThanItsBytes) {
  const std::string bytes(10 * kBlock + 5, 'y');
  const CapturedBytes into = captured(bytes, 1000);
  std::size_t held = 0;
  for (const std::string& block : into.blocks()) held += block.capacity();
  EXPECT_EQ(into.blocks().size(), 11u);
  EXPECT_LE(held, bytes.size() + 11 * 32);
}

TEST(CapturedBytes, NothingReadIsNoBlockAndNoLine) {
  CapturedBytes into;
  into.room();
  into.commit(0);
  into.finish();
  EXPECT_TRUE(into.blocks().empty());
  EXPECT_EQ(into.text(), "");
  EXPECT_EQ(written_lines(into), "");
}

}  // namespace
}  // namespace qcli::process
