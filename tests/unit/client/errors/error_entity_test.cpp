// Reading error bodies into entities, checked through their rendering, for an entity that can be
// Status422 and for one that cannot.

#include "client/errors/error_entities.h"

#include <string>

#include <gtest/gtest.h>

namespace qcli::client {
namespace {

using With422 = GetSshKeysV2SshKeysGetError;
using Without422 = GetProjectsV2ProjectsGetError;

// Renders an entity in the same None or Some(...) form that client_error_text uses, so the cases
// below can be compared with the error renderings elsewhere.
template <class E>
std::string entity_text(std::string_view body) {
  auto entity = read_error_entity<E>(body);
  // No entity means the body was not one JSON document.
  if (!entity) return "None";
  std::string out = "Some(";
  error_entity_debug(out, *entity);
  return out + ")";
}

struct EntityCase {
  std::string body;
  // The rendering for an error type that has a Status422 variant, which tries the validation shape
  // first.
  std::string with_422;     // rendering for an entity with Status422
  // The rendering for an error type without Status422, where every JSON body becomes UnknownValue.
  std::string without_422;  // rendering for one without
};

class EntityReading : public ::testing::TestWithParam<EntityCase> {};

TEST_P(EntityReading, RendersAsExpected) {
  const auto& c = GetParam();
  // The same body is read by both error types, so each case shows how the Status422 variant
  // changes the result.
  EXPECT_EQ(entity_text<With422>(c.body), c.with_422) << c.body;
  EXPECT_EQ(entity_text<Without422>(c.body), c.without_422) << c.body;
}

// The rendering for a validation error whose detail is absent or null.
const std::string kDetailNone = "Some(Status422(HttpValidationError { detail: None }))";

INSTANTIATE_TEST_SUITE_P(
    ValidationShapes, EntityReading,
    ::testing::Values(
        EntityCase{"{}", kDetailNone, "Some(UnknownValue(Object {}))"},
        EntityCase{"null", "Some(UnknownValue(Null))", "Some(UnknownValue(Null))"},
        EntityCase{"[]", "Some(UnknownValue(Array []))", "Some(UnknownValue(Array []))"},
        EntityCase{"[null]", kDetailNone, "Some(UnknownValue(Array [Null]))"},
        EntityCase{"[[]]", "Some(Status422(HttpValidationError { detail: Some([]) }))",
                   "Some(UnknownValue(Array [Array []]))"},
        EntityCase{"[null,null]", "Some(UnknownValue(Array [Null, Null]))",
                   "Some(UnknownValue(Array [Null, Null]))"},
        EntityCase{R"({"message":"Unauthorized"})", kDetailNone,
                   R"(Some(UnknownValue(Object {"message": String("Unauthorized")})))"},
        EntityCase{R"({"detail":null,"other":1})", kDetailNone,
                   R"(Some(UnknownValue(Object {"detail": Null, "other": Number(1)})))"},
        EntityCase{R"({"detail":"Not Found"})",
                   R"(Some(UnknownValue(Object {"detail": String("Not Found")})))",
                   R"(Some(UnknownValue(Object {"detail": String("Not Found")})))"},
        EntityCase{R"({"detail":[],"detail":[]})",
                   R"(Some(UnknownValue(Object {"detail": Array []})))",
                   R"(Some(UnknownValue(Object {"detail": Array []})))"},
        EntityCase{R"({"Detail":[]})", kDetailNone,
                   R"(Some(UnknownValue(Object {"Detail": Array []})))"},
        EntityCase{R"({"d\u0065tail":[]})",
                   "Some(Status422(HttpValidationError { detail: Some([]) }))",
                   R"(Some(UnknownValue(Object {"detail": Array []})))"}));

// A location part must be a string or an integer within the 32-bit signed range: -2147483648 and
// 2147483647 are accepted, while 2147483648, 1.5 and -0 push the whole body to UnknownValue. A
// ValidationError may be an object, where an extra member such as ctx is ignored, or an array of
// loc, msg and type. UnknownValue objects render their members sorted by key, which is why ctx
// comes first.
INSTANTIATE_TEST_SUITE_P(
    ValidationErrors, EntityReading,
    ::testing::Values(
        EntityCase{
            R"({"detail":[{"loc":["body",0,-2147483648],"msg":"m","type":"t","ctx":{}}]})",
            "Some(Status422(HttpValidationError { detail: Some([ValidationError { loc: "
            "[String(\"body\"), Integer(0), Integer(-2147483648)], msg: \"m\", type: "
            "\"t\" }]) }))",
            R"(Some(UnknownValue(Object {"detail": Array [Object {"ctx": Object {}, "loc": Array [String("body"), Number(0), Number(-2147483648)], "msg": String("m"), "type": String("t")}]})))"},
        EntityCase{
            R"([[[["q",2147483647],"m","t"]]])",
            "Some(Status422(HttpValidationError { detail: Some([ValidationError { loc: "
            "[String(\"q\"), Integer(2147483647)], msg: \"m\", type: \"t\" }]) }))",
            R"(Some(UnknownValue(Array [Array [Array [Array [String("q"), Number(2147483647)], String("m"), String("t")]]])))"},
        EntityCase{
            R"({"detail":[{"loc":[1.5],"msg":"m","type":"t"}]})",
            R"(Some(UnknownValue(Object {"detail": Array [Object {"loc": Array [Number(1.5)], "msg": String("m"), "type": String("t")}]})))",
            R"(Some(UnknownValue(Object {"detail": Array [Object {"loc": Array [Number(1.5)], "msg": String("m"), "type": String("t")}]})))"},
        EntityCase{
            R"({"detail":[{"loc":[2147483648],"msg":"m","type":"t"}]})",
            R"(Some(UnknownValue(Object {"detail": Array [Object {"loc": Array [Number(2147483648)], "msg": String("m"), "type": String("t")}]})))",
            R"(Some(UnknownValue(Object {"detail": Array [Object {"loc": Array [Number(2147483648)], "msg": String("m"), "type": String("t")}]})))"},
        EntityCase{
            R"([[[[-0],"m","t"]]])",
            R"(Some(UnknownValue(Array [Array [Array [Array [Number(-0.0)], String("m"), String("t")]]])))",
            R"(Some(UnknownValue(Array [Array [Array [Array [Number(-0.0)], String("m"), String("t")]]])))"}));

// Each body below breaks one rule of a ValidationError, so the whole body is UnknownValue.
class RejectedValidationError : public ::testing::TestWithParam<std::string> {};

TEST_P(RejectedValidationError, FallsBackToUnknownValue) {
  // Each rejected element is wrapped as the only item of a detail array, so only that element's
  // rule decides the result.
  std::string body = R"({"detail":[)" + GetParam() + "]}";
  auto entity = read_error_entity<With422>(body);
  // The body is valid JSON, so an entity is always present; what matters is which variant it is.
  ASSERT_TRUE(entity.has_value());
  // Breaking one element makes the whole body UnknownValue, instead of a partial Status422.
  EXPECT_TRUE(std::holds_alternative<UnknownValue>(entity->value)) << body;
}

// 1e2 has an integral value but is written as a float, so it is refused as a location. A bare
// string is neither the object nor the array form.
INSTANTIATE_TEST_SUITE_P(
    Rules, RejectedValidationError,
    ::testing::Values(R"({"loc":["a"],"msg":"m"})",                     // type missing
                      R"({"loc":["a"],"msg":null,"type":"t"})",         // msg null
                      R"({"loc":null,"msg":"m","type":"t"})",           // loc null
                      R"({"loc":"a","msg":"m","type":"t"})",            // loc not an array
                      R"({"loc":[],"msg":"m","msg":"m","type":"t"})",   // repeated member
                      R"({"loc":[],"msg":5,"type":"t"})",               // msg not a string
                      R"({"loc":[true],"msg":"m","type":"t"})",         // boolean location
                      R"({"loc":[null],"msg":"m","type":"t"})",         // null location
                      R"({"loc":[-2147483649],"msg":"m","type":"t"})",  // below i32
                      R"({"loc":[1e2],"msg":"m","type":"t"})",          // float location
                      R"([["a"],"m"])",                                 // array of two
                      R"([["a"],"m","t","x"])",                         // array of four
                      R"("text")"));

struct AbsentCase {
  std::string name;
  std::string body;
};

class AbsentEntity : public ::testing::TestWithParam<AbsentCase> {};

// A body that is not exactly one JSON document gives no entity, whether or not the error type has
// Status422.
TEST_P(AbsentEntity, LeavesNoEntity) {
  EXPECT_EQ(entity_text<With422>(GetParam().body), "None");
  EXPECT_EQ(entity_text<Without422>(GetParam().body), "None");
}

// Only white space may surround the document: a byte order mark, a comment, trailing text or a
// second document all reject it. Numbers beyond the double range are refused, as are lone
// surrogate escapes and raw control bytes inside strings. Nesting 128 levels deep is refused, and
// so are 100000 unclosed brackets.
INSTANTIATE_TEST_SUITE_P(
    NotOneDocument, AbsentEntity,
    ::testing::Values(AbsentCase{"Empty", ""}, AbsentCase{"WhiteSpace", " \n\t"},
                      AbsentCase{"PlainText", "Bad Gateway"}, AbsentCase{"TwoDocuments", "{}{}"},
                      AbsentCase{"TrailingText", "[] x"}, AbsentCase{"Comment", "{} // note"},
                      AbsentCase{"ByteOrderMark", "\xEF\xBB\xBF{}"},
                      AbsentCase{"NumberOutOfRange", "1e400"},
                      AbsentCase{"LoneSurrogate", R"("\ud800")"},
                      AbsentCase{"ControlInString", "\"a\x01\""},
                      AbsentCase{"NestedTooDeep", std::string(128, '[') + std::string(128, ']')},
                      AbsentCase{"NestedFarTooDeep", std::string(100000, '[')}),
    [](const auto& test) { return test.param.name; });

// Together with the 128-level case, this puts the depth limit between 127 and 128 levels.
TEST(EntityReadingDepth, AcceptsNestingJustBelowTheLimit) {
  std::string body = std::string(127, '[') + std::string(127, ']');
  auto entity = read_error_entity<Without422>(body);
  ASSERT_TRUE(entity.has_value());
  std::string out;
  error_entity_debug(out, *entity);
  // Only the start of the rendering is checked, and the failure message is cut to 40 characters,
  // because the full output nests 127 arrays.
  EXPECT_TRUE(out.starts_with("UnknownValue(Array [Array [")) << out.substr(0, 40);
}

// Space, carriage return, line feed and tab are allowed before and after the document and between
// its tokens.
TEST(EntityReadingSpace, AllowsWhiteSpaceAroundTheDocument) {
  EXPECT_EQ(entity_text<Without422>(" \r\n\t{\"a\" : 1 } \n"),
            R"(Some(UnknownValue(Object {"a": Number(1)})))");
}

}  // namespace
}  // namespace qcli::client
