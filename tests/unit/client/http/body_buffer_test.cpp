// Collecting a response body: in one text, or in blocks joined once at the end.

#include "client/http/body_buffer.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace qcli::client::http {
namespace {

struct BodyCase {
  const char* name;
  std::size_t declared;  // 0: no declared length
  std::vector<std::size_t> chunks;
};

class BodyCollection : public ::testing::TestWithParam<BodyCase> {};

// Chunk i is filled with the letter 'a' + i % 26, so a byte out of place shows.
TEST_P(BodyCollection, TakesEveryByteInOrder) {
  BodyBuffer buffer;
  if (GetParam().declared > 0) buffer.expect(GetParam().declared);
  std::string expected;
  for (std::size_t i = 0; i < GetParam().chunks.size(); ++i) {
    std::string chunk(GetParam().chunks[i], static_cast<char>('a' + i % 26));
    buffer.append(chunk);
    expected += chunk;
  }
  EXPECT_EQ(buffer.size(), expected.size());
  EXPECT_EQ(buffer.take(), expected);
  EXPECT_EQ(buffer.size(), 0u);
  EXPECT_EQ(buffer.take(), "");
}

constexpr std::size_t kMiB = std::size_t{1} << 20;

INSTANTIATE_TEST_SUITE_P(
    Bodies, BodyCollection,
    ::testing::Values(BodyCase{"empty", 0, {}}, BodyCase{"small", 0, {3, 0, 5}},
                      BodyCase{"past_the_first_block", 0, {kMiB - 1, 2, 3}},
                      BodyCase{"many_blocks", 0, {700000, 700000, 700000, 700000, 700000}},
                      BodyCase{"chunk_larger_than_a_block", 0, {10, 3 * kMiB, 10}},
                      BodyCase{"declared", 3 * kMiB, {kMiB, kMiB, kMiB}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(BodyBuffer, ClearedForTheNextResponse) {
  BodyBuffer buffer;
  buffer.append(std::string(2 * kMiB, 'x'));
  buffer.clear();
  buffer.append("[]");
  EXPECT_EQ(buffer.take(), "[]");
}

}  // namespace
}  // namespace qcli::client::http
