/*
 * Checks that usage_name_from_program returns the last path component, passing over repeated and
 * trailing separators and a trailing ".", and returns nothing when that component is empty, ".",
 * "..", or one of the listed raw byte strings.
 */
#include "cli/args/program_name.h"

#include <gtest/gtest.h>

namespace qcli::args {
namespace {

TEST(UsageNameFromProgram, LastNormalComponent) {
  const std::pair<const char*, const char*> named[] = {
      {"qcli", "qcli"},           {"/usr/bin/corva", "corva"}, {"tools/corva/", "corva"},
      {"tools/corva/.", "corva"}, {"./corva", "corva"},        {"a//b//", "b"},
      {"dir/café", "café"},
  };
  for (const auto& [path, name] : named) {
    EXPECT_EQ(usage_name_from_program(path), std::optional<std::string_view>(name)) << path;
  }
}

TEST(UsageNameFromProgram, NoneWithoutAValidName) {
  for (const char* path : {"", "/", "//", ".", "./", "..", "tools/..", "/.", "x/\xff", "\xc3"}) {
    EXPECT_EQ(usage_name_from_program(path), std::nullopt) << path;
  }
}

}  // namespace
}  // namespace qcli::args
