// Which instance types a word names: FID, name in any case, and the three GPU-spec forms.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/lookup/instance_type_match.h"
#include "cli/util/unicode.h"

namespace qcli::lookup {
namespace {

fetched::InstanceTypeMap catalogue() {
  fetched::InstanceTypeMap types;
  auto add = [&](std::string fid, std::string name, std::int32_t gpus) {
    client::models::InstanceTypeModel type;
    type.fid = fid;
    type.name = std::move(name);
    type.num_gpus = gpus;
    types.emplace(std::move(fid), std::move(type));
  };
  add("it_A8", "A100_80GB.8x", 8);
  add("it_A1", "A100_80GB.1x", 1);
  add("it_H8", "h100_80gb", 8);
  add("it_P1", "a100-pcie", 1);
  add("it_C0", "cpu-only", 0);
  add("it_AE1", "Ärger-GPU", 1);
  add("it_AE2", "ÄRGER-duo", 2);
  add("it_BOX", "Big-Box", 4);
  add("it_MAX", "huge", std::numeric_limits<std::int32_t>::max());
  add("it_SIG", "ΟΔΟΣ", 1);
  return types;
}

std::vector<std::string> sorted_fids(const std::vector<InstanceTypeMatch>& matches) {
  std::vector<std::string> fids;
  for (const auto& match : matches) {
    EXPECT_EQ(match.fid, match.type.fid);  // each pair holds its type under the map's key
    fids.push_back(match.fid);
  }
  std::ranges::sort(fids);
  return fids;
}

struct Case {
  const char* text;
  std::vector<std::string> fids;  // sorted: the map's order is not defined
};

TEST(ResolveInstanceType, NamesFidsNamesAndGpuSpecs) {
  const auto types = catalogue();
  const Case cases[] = {
      {"it_A8", {"it_A8"}},      // a FID key, exactly
      {"IT_A8", {}},             // FIDs are case-sensitive
      {"H100_80GB", {"it_H8"}},  // by name, any case, before the GPU-spec reading
      {"BIG-box", {"it_BOX"}},   // a name in any case, which no GPU-spec reading finds
      {"8xa100", {"it_A8"}},     // {N}x{G}
      {"8XA100", {"it_A8"}},     // read in lower case
      {"+8xa100", {"it_A8"}},    // a sign is part of the count
      {"a100.8x", {"it_A8"}},    // {G}.{N}x
      {"a100.+8x", {"it_A8"}},
      {"8x", {"it_A8", "it_H8"}},  // every type with 8 GPUs
      {".8x", {"it_A8", "it_H8"}},
      {"a100", {"it_A1", "it_P1"}},  // one GPU
      {"-1xa100", {}},               // a negative count matches nothing
      {"+-1xa100", {}},              // not a count: one GPU named "+-1xa100"
      {"xa100", {}},                 // an empty count is no count
      {"a100.x", {}},
      {"0x", {"it_C0"}},
      {"2147483647xhuge", {"it_MAX"}},  // the largest 32-bit count
      {"2147483648xhuge", {}},          // past it: not a count
      {"huge.2147483647x", {"it_MAX"}},
      {"ärger-gpu", {"it_AE1"}},  // multibyte lower case, by name
      {"2xärger", {"it_AE2"}},    // and in a GPU spec
      {"ärger", {"it_AE1"}},      // one GPU: the duo is left out
      {"οδοσ", {}},               // the name's lower case ends in a final sigma
      {"οδος", {"it_SIG"}},
      {"nothing", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sorted_fids(resolve_instance_type(c.text, types)), c.fids) << c.text;
  }
}

TEST(ResolveInstanceType, EmptyMapMatchesNothing) {
  EXPECT_TRUE(resolve_instance_type("8xa100", {}).empty());
}

TEST(UnicodeLower, FullMappingsNotByteWise) {
  EXPECT_EQ(util::unicode_lower("ÄÖÜ ABC"), "äöü abc");
  EXPECT_EQ(util::unicode_lower("İ"), "i\xCC\x87");  // one character becomes two
  EXPECT_EQ(util::unicode_lower("ΟΔΟΣ ΟΔΟΣ"), "οδος οδος");
}

}  // namespace
}  // namespace qcli::lookup
