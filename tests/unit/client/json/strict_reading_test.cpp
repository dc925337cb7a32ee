// The reading rules shared by every record: whole text, scalars, strings, lists, records in both
// forms, skipped members, and where each fault is reported.

#include <gtest/gtest.h>

#include <functional>

#include "client/json/document.h"
#include "reading_test_support.h"

namespace qcli::client::json {
namespace {

using probe::Probe;

// Reads `text` as the type named by `kind` and returns the error, if any.
std::optional<ReadError> read_as(std::string_view kind, std::string_view text) {
  // A generic lambda, because each read_document<T> returns a different result type. It maps
  // success to nullopt and failure to its error.
  const auto error_of = [](const auto& result) -> std::optional<ReadError> {
    if (result) return std::nullopt;
    return result.error();
  };
  if (kind == "string") return error_of(read_document<std::string>(text));
  if (kind == "i32") return error_of(read_document<std::int32_t>(text));
  if (kind == "bool") return error_of(read_document<bool>(text));
  if (kind == "list") return error_of(read_document<std::vector<std::string>>(text));
  if (kind == "optional") return error_of(read_document<std::optional<std::string>>(text));
  // Any other kind, including "probe", reads the test's Probe record.
  return error_of(read_document<Probe>(text));
}

// Lines count from 1 and break only at \n. The column is the position on its line of the last
// character consumed, and 0 at the start of a line. So "" gives 1:0, and " \n\t\r\n  " ends at 3:2
// because \r counts as an ordinary character.
struct FaultCase {
  std::string_view kind;
  std::string_view text;
  std::string_view message;
  std::size_t line;
  std::size_t column;
};

// Shows the kind and the text, which identify the case in failure output.
void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.kind << " <- " << c.text;
}

class FaultTest : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultTest, RefusesWithMessageAndPosition) {
  const FaultCase& c = GetParam();
  const auto error = read_as(c.kind, c.text);
  ASSERT_TRUE(error.has_value()) << "read fine";
  // The whole ReadError is compared, so the message, line and column must all match.
  EXPECT_EQ(*error, (ReadError{std::string(c.message), c.line, c.column}));
}

// After a complete value only whitespace may follow, and the first other character is reported, as
// the second [ of "[] []" at column 4. A character that starts no value is refused where it
// stands, as x at 1:1 or the } at 2:3.
INSTANTIATE_TEST_SUITE_P(
    WholeText, FaultTest,
    testing::Values(FaultCase{"string", "", "EOF while parsing a value", 1, 0},
                    FaultCase{"string", "   ", "EOF while parsing a value", 1, 3},
                    FaultCase{"string", " \n\t\r\n  ", "EOF while parsing a value", 3, 2},
                    FaultCase{"string", R"("a" "b")", "trailing characters", 1, 5},
                    FaultCase{"string", "\"a\"\n  x", "trailing characters", 2, 3},
                    FaultCase{"list", "[] []", "trailing characters", 1, 4},
                    FaultCase{"string", "x", "expected value", 1, 1},
                    FaultCase{"string", "\n  }", "expected value", 2, 3}));

// A value too large for i32 but within 64 bits is reported as an integer with its digits, at the
// column of its last character. Beyond that range it is read as floating point and printed as
// float_text writes it, so 18446744073709551616 shows as 1.8446744073709552e19. A fraction, an
// exponent or "-0" makes a float. 1e-400 rounds to 0.0, while 1e400 is out of range. A sequence or
// map is reported just before its opening bracket, as "  {}" at column 2.
INSTANTIATE_TEST_SUITE_P(
    Integers, FaultTest,
    testing::Values(
        FaultCase{"i32", "2147483648", "invalid value: integer `2147483648`, expected i32", 1, 10},
        FaultCase{"i32", "-2147483649", "invalid value: integer `-2147483649`, expected i32", 1,
                  11},
        FaultCase{"i32", "18446744073709551615",
                  "invalid value: integer `18446744073709551615`, expected i32", 1, 20},
        FaultCase{"i32", "-9223372036854775808",
                  "invalid value: integer `-9223372036854775808`, expected i32", 1, 20},
        FaultCase{"i32", "18446744073709551616",
                  "invalid type: floating point `1.8446744073709552e19`, expected i32", 1, 20},
        FaultCase{"i32", "-9223372036854775809",
                  "invalid type: floating point `-9.223372036854776e18`, expected i32", 1, 20},
        FaultCase{"i32", "3.0", "invalid type: floating point `3.0`, expected i32", 1, 3},
        FaultCase{"i32", "1e3", "invalid type: floating point `1000.0`, expected i32", 1, 3},
        FaultCase{"i32", "5E-1", "invalid type: floating point `0.5`, expected i32", 1, 4},
        FaultCase{"i32", "-0", "invalid type: floating point `-0.0`, expected i32", 1, 2},
        FaultCase{"i32", "1e-400", "invalid type: floating point `0.0`, expected i32", 1, 6},
        FaultCase{"i32", "1.5e-7", "invalid type: floating point `1.5e-7`, expected i32", 1, 6},
        FaultCase{"i32", "\"3\"", "invalid type: string \"3\", expected i32", 1, 3},
        FaultCase{"i32", "null", "invalid type: null, expected i32", 1, 4},
        FaultCase{"i32", " true", "invalid type: boolean `true`, expected i32", 1, 5},
        FaultCase{"i32", "[1]", "invalid type: sequence, expected i32", 1, 0},
        FaultCase{"i32", "  {}", "invalid type: map, expected i32", 1, 2},
        FaultCase{"i32", "1e400", "number out of range", 1, 5},
        FaultCase{"i32", "-1.5e309", "number out of range", 1, 8},
        FaultCase{"i32", "01", "invalid number", 1, 2},
        FaultCase{"i32", "-a", "invalid number", 1, 2},
        FaultCase{"i32", "1.a", "invalid number", 1, 3},
        FaultCase{"i32", "1ex", "invalid number", 1, 3},
        FaultCase{"i32", "-", "EOF while parsing a value", 1, 1},
        FaultCase{"i32", "1.", "EOF while parsing a value", 1, 2},
        FaultCase{"i32", "1e+", "EOF while parsing a value", 1, 3},
        FaultCase{"i32", "+1", "expected value", 1, 1}));

// A misspelt literal is reported at its first wrong character, as "trUe" at column 3 and "nil" at
// column 2. One cut short by the end of text is an EOF error at that end. A string of the wrong
// type is reported at its closing quote. An optional names its inner type, so 5 expects a string.
INSTANTIATE_TEST_SUITE_P(
    Literals, FaultTest,
    testing::Values(
        FaultCase{"bool", "1", "invalid type: integer `1`, expected a boolean", 1, 1},
        FaultCase{"bool", "\"true\"", "invalid type: string \"true\", expected a boolean", 1, 6},
        FaultCase{"bool", "tru", "EOF while parsing a value", 1, 3},
        FaultCase{"bool", "trUe", "expected ident", 1, 3},
        FaultCase{"bool", "nil", "expected ident", 1, 2},
        FaultCase{"string", "nulL", "expected ident", 1, 4},
        FaultCase{"optional", "nul", "EOF while parsing a value", 1, 3},
        FaultCase{"optional", "5", "invalid type: integer `5`, expected a string", 1, 1}));

INSTANTIATE_TEST_SUITE_P(
    Strings, FaultTest,
    testing::Values(
        FaultCase{"string", R"("abc)", "EOF while parsing a string", 1, 4},
        FaultCase{"string", R"("abc\)", "EOF while parsing a string", 1, 5},
        FaultCase{"string", "\"a\x01z\"",
                  "control character (\\u0000-\\u001F) found while parsing a string", 1, 3},
        FaultCase{"string", "\"a\nz\"",
                  "control character (\\u0000-\\u001F) found while parsing a string", 2, 0},
        FaultCase{"string", R"("a\x")", "invalid escape", 1, 4},
        FaultCase{"string", R"("\u12G4")", "invalid escape", 1, 7},
        FaultCase{"string", R"("\u12")", "EOF while parsing a string", 1, 6},
        FaultCase{"string", R"("\udc00")", "lone leading surrogate in hex escape", 1, 7},
        FaultCase{"string", R"("\ud800")", "unexpected end of hex escape", 1, 8},
        FaultCase{"string", R"("\ud800\n")", "unexpected end of hex escape", 1, 9},
        FaultCase{"string", R"("\ud800\u0041")", "lone leading surrogate in hex escape", 1, 13},
        FaultCase{"string", R"("\ud800)", "EOF while parsing a string", 1, 7},
        FaultCase{"string", "5", "invalid type: integer `5`, expected a string", 1, 1},
        FaultCase{"string", "-12", "invalid type: integer `-12`, expected a string", 1, 3},
        FaultCase{"string", "2.50", "invalid type: floating point `2.5`, expected a string", 1, 4},
        FaultCase{"string", "null", "invalid type: null, expected a string", 1, 4},
        FaultCase{"string", "[\"a\"]", "invalid type: sequence, expected a string", 1, 0}));

// A trailing comma is reported at the closing bracket. A missing separator is reported at the
// first character of the next element. An element of the wrong type is reported at its end, as the
// 1 at column 7. "[" alone ends inside the list, but "[\"a\"," ends while waiting for a value.
INSTANTIATE_TEST_SUITE_P(
    Lists, FaultTest,
    testing::Values(FaultCase{"list", R"(["a",])", "trailing comma", 1, 6},
                    FaultCase{"list", R"(["a" "b"])", "expected `,` or `]`", 1, 6},
                    FaultCase{"list", R"(["a")", "EOF while parsing a list", 1, 4},
                    FaultCase{"list", R"(["a",)", "EOF while parsing a value", 1, 5},
                    FaultCase{"list", "[", "EOF while parsing a list", 1, 1},
                    FaultCase{"list", "[,]", "expected value", 1, 2},
                    FaultCase{"list", "null", "invalid type: null, expected a sequence", 1, 4},
                    FaultCase{"list", R"({"a":1})", "invalid type: map, expected a sequence", 1, 0},
                    FaultCase{"list", R"(["a", 1])", "invalid type: integer `1`, expected a string",
                              1, 7}));

INSTANTIATE_TEST_SUITE_P(
    Records, FaultTest,
    testing::Values(
        FaultCase{"probe", R"({"tags":[],"flag":true})", "missing field `name`", 1, 23},
        FaultCase{"probe", R"({})", "missing field `name`", 1, 2},
        FaultCase{"probe", R"({"name":"n"})", "missing field `tags`", 1, 12},
        FaultCase{"probe", R"({"name":"n","name":"m","tags":[],"flag":true})",
                  "duplicate field `name`", 1, 18},
        FaultCase{"probe", "{\"size\":null,\n \"size\"  : 1}", "duplicate field `size`", 2, 9},
        FaultCase{"probe", R"({"n\u0061me":"n","name":"m"})", "duplicate field `name`", 1, 23},
        FaultCase{"probe", R"({"name":"n",})", "trailing comma", 1, 13},
        FaultCase{"probe", R"({"name":"n" "x":1})", "expected `,` or `}`", 1, 13},
        FaultCase{"probe", R"({"name" "n"})", "expected `:`", 1, 9},
        FaultCase{"probe", R"({1:2})", "key must be a string", 1, 2},
        FaultCase{"probe", R"({"name":"n",1:2})", "key must be a string", 1, 13},
        FaultCase{"probe", R"({"name":"n")", "EOF while parsing an object", 1, 11},
        FaultCase{"probe", R"({"name")", "EOF while parsing an object", 1, 7},
        FaultCase{"probe", R"({"name":)", "EOF while parsing a value", 1, 8},
        FaultCase{"probe", R"({"name":"n",)", "EOF while parsing a value", 1, 12},
        FaultCase{"probe", R"({"size":2147483648})",
                  "invalid value: integer `2147483648`, expected i32", 1, 18},
        FaultCase{"probe", R"({"name":"n","flag":1})",
                  "invalid type: integer `1`, expected a boolean", 1, 20},
        FaultCase{"probe", R"(["n",1])", "invalid length 2, expected struct Probe with 4 elements",
                  1, 7},
        FaultCase{"probe", "[]", "invalid length 0, expected struct Probe with 4 elements", 1, 2},
        FaultCase{"probe", R"(["n",1,[],true,5])", "trailing characters", 1, 16},
        FaultCase{"probe", R"(["n",1,[],true,])", "trailing comma", 1, 16},
        FaultCase{"probe", R"(["n",1,[],true x])", "trailing characters", 1, 16},
        FaultCase{"probe", R"(["n",1,[],true)", "EOF while parsing a list", 1, 14},
        FaultCase{"probe", R"(["n" 1])", "expected `,` or `]`", 1, 6},
        FaultCase{"probe", R"(["n",1,])", "trailing comma", 1, 8},
        FaultCase{"probe", "null", "invalid type: null, expected struct Probe", 1, 4},
        FaultCase{"probe", R"("x")", "invalid type: string \"x\", expected struct Probe", 1, 3},
        FaultCase{"probe", "", "EOF while parsing a value", 1, 0}));

// Values of unlisted keys are read past but must still be well-formed.
INSTANTIATE_TEST_SUITE_P(
    SkippedMembers, FaultTest,
    testing::Values(FaultCase{"probe", R"({"x":[1,2,]})", "trailing comma", 1, 11},
                    FaultCase{"probe", R"({"x":{"a":1,}})", "trailing comma", 1, 13},
                    FaultCase{"probe", R"({"x":[1 2]})", "expected `,` or `]`", 1, 9},
                    FaultCase{"probe", R"({"x":{"a":1 "b":2}})", "expected `,` or `}`", 1, 13},
                    FaultCase{"probe", R"({"x":{"a" 1}})", "expected `:`", 1, 11},
                    FaultCase{"probe", R"({"x":{1:1}})", "key must be a string", 1, 7},
                    FaultCase{"probe", R"({"x":[tru]})", "expected ident", 1, 10},
                    FaultCase{"probe", R"({"x":"\q"})", "invalid escape", 1, 8},
                    FaultCase{"probe", R"({"x":01})", "invalid number", 1, 7},
                    FaultCase{"probe", R"({"x":-})", "invalid number", 1, 7},
                    FaultCase{"probe", R"({"x":1.})", "invalid number", 1, 8},
                    FaultCase{"probe", R"({"x":[)", "EOF while parsing a list", 1, 6},
                    FaultCase{"probe", R"({"x":{)", "EOF while parsing an object", 1, 6},
                    FaultCase{"probe", R"({"x":[[[1]])", "EOF while parsing a list", 1, 11},
                    FaultCase{"probe", R"({"x":1.5e)", "invalid number", 1, 9},
                    FaultCase{"probe", R"({"x":})", "expected value", 1, 6},
                    FaultCase{"probe", "{\"x\":\"a\x1f\"}",
                              "control character (\\u0000-\\u001F) found while parsing a string", 1,
                              8}));

struct ReadCase {
  std::string_view text;
  Probe expected;
};

class ProbeReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ProbeReadTest, ReadsTheRecord) {
  const auto result = read_document<Probe>(GetParam().text);
  ASSERT_TRUE(result.has_value()) << result.error().message;
  EXPECT_EQ(*result, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ProbeReadTest,
    testing::Values(
        ReadCase{R"({"name":"n","size":7,"tags":["a","b"],"flag":true})",
                 {"n", 7, {"a", "b"}, true}},
        ReadCase{R"({"flag":false,"tags":[],"name":"n"})", {"n", std::nullopt, {}, false}},
        ReadCase{R"({"name":"n","size":null,"tags":[],"flag":true})",
                 {"n", std::nullopt, {}, true}},
        ReadCase{" \n{ \"name\" :\t\"n\" , \"tags\" : [ ] , \"flag\" : true }\r\n ",
                 {"n", std::nullopt, {}, true}},
        ReadCase{R"(["n",-2147483648,["t"],false])", {"n", -2147483648, {"t"}, false}},
        ReadCase{R"(["n",null,[],true])", {"n", std::nullopt, {}, true}},
        ReadCase{R"({"n\u0061me":"n","tags":[],"flag":true})", {"n", std::nullopt, {}, true}},
        ReadCase{R"({"Name":1,"name":"n","tags":[],"flag":true,"Name":2})",
                 {"n", std::nullopt, {}, true}},
        ReadCase{R"({"x":{"deep":[1,2,{"y":null}]},"name":"n","tags":[],"flag":true,)"
                 R"("z":[-0.5e-3,"\ud800",1e999,true,false,{},[],"\"\\\/\b\f\n\r\t\u00e9"]})",
                 {"n", std::nullopt, {}, true}},
        ReadCase{R"({"name":"a\"b\\c\/d\b\f\n\r\t","tags":["\u00e9\ud83d\ude00","\u0000"],)"
                 R"("flag":true})",
                 {"a\"b\\c/d\b\f\n\r\t",
                  std::nullopt,
                  {"\xc3\xa9\xf0\x9f\x98\x80", std::string(1, '\0')},
                  true}},
        ReadCase{"{\"name\":\"caf\xc3\xa9 \xe2\x9c\x93\",\"tags\":[],\"flag\":true,\"size\":0}",
                 {"caf\xc3\xa9 \xe2\x9c\x93", 0, {}, true}}));

// Builds depth copies of open, then the inner text, then depth copies of close; for example,
// nested(2, "[", "1", "]") gives "[[1]]".
std::string nested(std::size_t depth, std::string_view open, std::string_view inner,
                   std::string_view close) {
  std::string text;
  for (std::size_t i = 0; i < depth; ++i) text += open;
  text += inner;
  for (std::size_t i = 0; i < depth; ++i) text += close;
  return text;
}

// Each 10,000-deep value sits between required fields, so the reader must skip it whole and then
// go on with the record. The third form alternates arrays and objects.
TEST(SkippedMemberDepth, TenThousandNestedArraysAndObjectsReadFine) {
  for (const std::string& deep :
       {nested(10'000, "[", "1", "]"), nested(10'000, R"({"a":)", "null", "}"),
        nested(10'000, R"([{"k":)", "[]", "}]")}) {
    const std::string text = R"({"name":"n","extra":)" + deep + R"(,"tags":[],"flag":true})";
    const auto result = read_document<Probe>(text);
    ASSERT_TRUE(result.has_value()) << result.error().message;
    EXPECT_EQ(result->name, "n");
  }
}

TEST(SkippedMemberDepth, UnclosedDeepValueNamesTheInnermostContainer) {
  // The text ends inside the innermost [, so the error names a list and is placed at the last
  // column, 9 + 10,000 = 10,009.
  const std::string text = R"({"extra":)" + std::string(10'000, '[');
  const auto result = read_document<Probe>(text);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), (ReadError{"EOF while parsing a list", 1, text.size()}));
}

// The i32 limits read exactly, whitespace around a value is allowed, and null reads into an
// optional as nullopt.
TEST(Scalars, ReadTheirValues) {
  EXPECT_EQ(read_document<std::int32_t>("2147483647").value(), 2147483647);
  EXPECT_EQ(read_document<std::int32_t>(" -2147483648 ").value(), -2147483648);
  EXPECT_EQ(read_document<std::int32_t>("0").value(), 0);
  EXPECT_EQ(read_document<bool>("false").value(), false);
  EXPECT_EQ(read_document<std::optional<std::string>>("null").value(), std::nullopt);
  EXPECT_EQ(read_document<std::string>("\"a\"\n   ").value(), "a");
  EXPECT_EQ(read_document<std::vector<std::string>>("[]").value(), std::vector<std::string>{});
}

}  // namespace
}  // namespace qcli::client::json
