/*
 * pretty_json indents by two spaces, sorts keys, keeps UTF-8 as is, ends with a line feed and
 * turns an invalid byte into U+FFFD instead of throwing.
 */
#include "cli/term/stdio.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace qcli::term {
namespace {

TEST(PrettyJson, KeepsNonAsciiAndReplacesBadBytesInsteadOfThrowing) {
  EXPECT_EQ(pretty_json(nlohmann::json{{"b", "日本"}, {"a", "x"}}),
            "{\n  \"a\": \"x\",\n  \"b\": \"日本\"\n}\n");
  EXPECT_EQ(pretty_json(nlohmann::json("a\xff")), "\"a\xEF\xBF\xBD\"\n");
}

}  // namespace
}  // namespace qcli::term
