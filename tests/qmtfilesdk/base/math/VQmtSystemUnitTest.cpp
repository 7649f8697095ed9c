/*
 * Checks how a unit is named, compared and converted. A unit carries a scale in centimetres and an
 * optional multiplier; its name comes from matching that pair against the presets, and conversion
 * factors are quotients of scales in which a zero is replaced by a tiny negative number.
 */
#include "base/math/VQmtSystemUnit.h"

#include <gtest/gtest.h>

TEST(VQmtSystemUnit, NamesOfPresetsAndCustomUnits)
{
    EXPECT_STREQ("in", VQmtSystemUnit::Inch.GetScaleFactorAsString(true));
    EXPECT_STREQ("inch", VQmtSystemUnit::Inch.GetScaleFactorAsString(false));
    EXPECT_STREQ("Inches", VQmtSystemUnit::Inch.GetScaleFactorAsString_Plurial());
    EXPECT_STREQ("dm", VQmtSystemUnit(10.0).GetScaleFactorAsString(true));
    EXPECT_STREQ("custom unit", VQmtSystemUnit(3.0).GetScaleFactorAsString(true));
    EXPECT_STREQ("Custom unit", VQmtSystemUnit(3.0).GetScaleFactorAsString_Plurial());
    // The scale alone would match the centimetre, but the multiplier of 2 makes this a custom
    // unit.
    EXPECT_STREQ("custom unit", VQmtSystemUnit(1.0, 2.0).GetScaleFactorAsString(true));
    EXPECT_TRUE(VQmtSystemUnit::sPredefinedUnits[8] == VQmtSystemUnit::Mile);
}

TEST(VQmtSystemUnit, EqualityToleranceAndConversion)
{
    EXPECT_TRUE(VQmtSystemUnit(2.54, 1.0) == VQmtSystemUnit::Inch);
    EXPECT_TRUE(VQmtSystemUnit(2.5400005, 1.0) == VQmtSystemUnit::Inch);
    EXPECT_TRUE(VQmtSystemUnit(2.54, 1.0) != VQmtSystemUnit(2.541, 1.0));
    EXPECT_DOUBLE_EQ(0.01, VQmtSystemUnit::cm.GetConversionFactorTo(VQmtSystemUnit::m));
    EXPECT_DOUBLE_EQ(-2.220446049250313e-16 / 100.0, VQmtSystemUnit(0.0).GetConversionFactorTo(VQmtSystemUnit::m));
    EXPECT_DOUBLE_EQ(100.0, VQmtSystemUnit::cm.GetConversionFactorFrom(VQmtSystemUnit::m));
    EXPECT_DOUBLE_EQ(1.0, 100.0 * VQmtSystemUnit::cm.GetConversionFactorTo(VQmtSystemUnit::m));
}

TEST(VQmtSystemUnit, ZeroScaleNeverDividesByZero)
{
    const double eps = 2.220446049250313e-16;
    const VQmtSystemUnit zero(0.0);
    // Zero is replaced by -2^-52, so the quotient stays finite but is huge and negative, about
    // -4.5e17.
    EXPECT_DOUBLE_EQ(100.0 / -eps, VQmtSystemUnit::m.GetConversionFactorTo(zero));
    EXPECT_DOUBLE_EQ(100.0 / -eps, zero.GetConversionFactorFrom(VQmtSystemUnit::m));
    // The static form divides its second argument by its first: 1 / -eps here, -eps / 2 below.
    EXPECT_DOUBLE_EQ(1.0 / -eps, VQmtSystemUnit::GetConversionFactor(0.0, 1.0));
    EXPECT_DOUBLE_EQ(-eps / 2.0, VQmtSystemUnit::GetConversionFactor(2.0, 0.0));
}
