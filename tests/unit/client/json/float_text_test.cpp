/*
 * Checks float_text against a table of doubles. It writes the shortest digits that read back to
 * the same value, keeps ".0" on whole numbers and keeps the sign of negative zero. Plain form runs
 * from 1e-5 (0.00001) up to just below 1e16. Outside that range it switches to an exponent with no
 * plus sign, leading zeros or ".0", as in 1e16, 9.99e-6 and 5e-324.
 */
#include "client/json/float_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace qcli::client::json {
namespace {

struct FloatCase {
  double value;
  std::string_view expected;
};

class FloatTextTest : public testing::TestWithParam<FloatCase> {};

TEST_P(FloatTextTest, WritesShortestRoundTrip) {
  EXPECT_EQ(float_text(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, FloatTextTest,
    testing::Values(FloatCase{0.0, "0.0"}, FloatCase{-0.0, "-0.0"}, FloatCase{5.0, "5.0"},
                    FloatCase{1.5, "1.5"}, FloatCase{0.5, "0.5"}, FloatCase{100.0, "100.0"},
                    FloatCase{1000.0, "1000.0"}, FloatCase{-3.0, "-3.0"}, FloatCase{0.1, "0.1"},
                    FloatCase{0.00001, "0.00001"}, FloatCase{0.000123, "0.000123"},
                    FloatCase{123.456, "123.456"},
                    FloatCase{9999999999999998.0, "9999999999999998.0"}, FloatCase{1e16, "1e16"},
                    FloatCase{1.5e20, "1.5e20"}, FloatCase{1e30, "1e30"},
                    FloatCase{9.99e-6, "9.99e-6"}, FloatCase{1e-6, "1e-6"},
                    FloatCase{1.5e-7, "1.5e-7"}, FloatCase{-2.5e-300, "-2.5e-300"},
                    FloatCase{18446744073709551616.0, "1.8446744073709552e19"},
                    FloatCase{std::numeric_limits<double>::max(), "1.7976931348623157e308"},
                    FloatCase{std::numeric_limits<double>::denorm_min(), "5e-324"}));

}  // namespace
}  // namespace qcli::client::json
