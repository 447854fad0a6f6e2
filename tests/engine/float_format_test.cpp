/*
 * Checks the shortest round-trip text of doubles and floats without exponents: format_float gives
 * the plain form, while format_float_field also marks integral finite values with ".0", leaving
 * NaN and the infinities unchanged.
 */
#include "engine/float_format.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace quarnelis {
namespace {

// A double with its expected output from format_float (plain) and from format_float_field (field).
struct DoubleCase {
    double value;
    const char* plain;
    const char* field;
};

TEST(FloatFormatTest, DoubleShortestWithoutExponent) {
    const double inf = std::numeric_limits<double>::infinity();
    const DoubleCase cases[] = {
        {2.0, "2", "2.0"},
        {0.5, "0.5", "0.5"},
        {16.667, "16.667", "16.667"},
        {-32.5, "-32.5", "-32.5"},
        {0.1 + 0.2, "0.30000000000000004", "0.30000000000000004"},
        {1e21, "1000000000000000000000", "1000000000000000000000.0"},
        {1.5e-7, "0.00000015", "0.00000015"},
        {-0.0, "-0", "-0.0"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN", "NaN"},
        {inf, "inf", "inf"},
        {-inf, "-inf", "-inf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_float(c.value), c.plain) << c.plain;
        EXPECT_EQ(format_float_field(c.value), c.field) << c.field;
    }
}

TEST(FloatFormatTest, FloatUsesItsOwnShortestForm) {
    // Widened to double, these would print 0.10000000149011612 and 60.00240325927734.
    EXPECT_EQ(format_float(0.1f), "0.1");
    EXPECT_EQ(format_float(60.0f), "60");
    // The quotient is rounded in float, so the shortest float text has only six digits.
    EXPECT_EQ(format_float(1000.0f / 16.666f), "60.0024");
}

}  // namespace
}  // namespace quarnelis
