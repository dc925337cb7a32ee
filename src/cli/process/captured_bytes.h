#pragma once
// The bytes of a child's captured stream, kept in blocks as they were read: an output of any size
// is never moved into a larger buffer as it grows, so holding it takes little more memory than its
// size, and it is read back block by block, never copied whole.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace qcli::process {

class CapturedBytes {
 public:
  static constexpr std::size_t kBlockSize = 64 * 1024;

  // Where the next read goes: the free end of the last block, or a fresh block.
  std::span<char> room();
  // `count` bytes were read into the room last given.
  void commit(std::size_t count);
  // The stream has ended: the last block gives back its unused room.
  void finish();

  // The bytes in order, once finished. A block ends only between two UTF-8 sequences that were read
  // whole (an incomplete one at a block's end moves on to the next) and never just after a carriage
  // return, so each block reads as text, lines and "\r\n" ends included, on its own.
  const std::vector<std::string>& blocks() const { return blocks_; }
  std::size_t size() const;
  bool empty() const { return size() == 0; }
  // The bytes as one text: for outputs known to be small.
  std::string text() const;

 private:
  // Starts a new block with what the full last one must hand on.
  void start_block();

  std::vector<std::string> blocks_;
  std::size_t used_ = 0;  // of the last block
};

}  // namespace qcli::process
