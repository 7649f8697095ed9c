/*
 * Checks the table between DXF colour numbers and RGB colours in both directions: number to colour
 * against chosen rows, colour to number for colours on and off the table, and the round trip over
 * 1 to 255. Translate serves the first and the last of these.
 */
#include "vqmtio/dxf/VDxfColorTable.h"

#include <gtest/gtest.h>

#include <set>

namespace {
typedef qmtVectorTemplate3<double> Color;

Color Translate(int index)
{
    // Components of -1 occur in no expected row, so a colour still at -1 shows that the call wrote
    // nothing.
    Color color(-1.0, -1.0, -1.0);
    VDxfColorTable::TranslateColor(index, color);
    return color;
}
} // namespace

TEST(VDxfColorTableTest, EveryNumberComesBackToItself)
{
    // The colours of these numbers are those of 1 to 7.
    const std::set<int> pure = {10, 50, 90, 130, 170, 210, 255};
    for (int i = 1; i <= 255; ++i) {
        const int back = VDxfColorTable::GetACIFromColor(Translate(i));
        // 1 and 10 are both (1, 0, 0), so the way back can yield one of them, and the low number
        // is expected.
        if (pure.count(i) != 0)
            EXPECT_LE(back, 7) << i;
        else
            EXPECT_EQ(back, i) << i;
    }
}

TEST(VDxfColorTableTest, TellingRowsOfThePalette)
{
    struct Row
    {
        int mIndex;
        Color mColor;
    };
    const Row rows[] = {
        {1, Color(1, 0, 0)},          {7, Color(1, 1, 1)},           {8, Color(0.502, 0.502, 0.502)},
        {10, Color(1, 0, 0)},         {11, Color(1, 0.5, 0.5)},      {12, Color(0.65, 0, 0)},
        {13, Color(0.65, 0.325, 0.325)}, {19, Color(0.15, 0.075, 0.075)}, {20, Color(1, 0.25, 0)},
        {40, Color(1, 0.75, 0)},      {60, Color(0.75, 1, 0)},       {90, Color(0, 1, 0)},
        {130, Color(0, 1, 1)},        {210, Color(1, 0, 1)},         {249, Color(0.15, 0.075, 0.09375)},
        {250, Color(0.33, 0.33, 0.33)}, {255, Color(1.0, 1.0, 1.0)},
    };
    for (const Row& row : rows) {
        const Color color = Translate(row.mIndex);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(color[k], row.mColor[k], 1e-12) << row.mIndex << " component " << k;
    }
    // Numbers outside the table leave the colour as it was.
    for (int index : {0, 256, -1, 1000}) {
        const Color color = Translate(index);
        EXPECT_TRUE(color[0] == -1.0 && color[1] == -1.0 && color[2] == -1.0) << index;
    }
}

TEST(VDxfColorTableTest, ColoursToNumbers)
{
    struct Case
    {
        Color mColor;
        int mIndex;
    };
    // Colours off the table get a number as well: 0.5 grey gives 251, and components outside 0 to
    // 1 are accepted, (2, 0, 0) giving 10 and (-1, -2, -3) giving 250, as black does.
    const Case cases[] = {
        {Color(0.5, 0.5, 0.5), 251}, {Color(0, 0, 0), 250},    {Color(0.9, 0.9, 0.9), 254},
        {Color(1, 0.5, 0.5), 11},    {Color(0.65, 0, 0), 12},  {Color(1, 0.6, 0), 30},
        {Color(2, 0, 0), 10},        {Color(0.5, 0, 0), 14},   {Color(-1, -2, -3), 250},
        {Color(0, -1, 0), 250},
    };
    for (const Case& test : cases)
        EXPECT_EQ(VDxfColorTable::GetACIFromColor(test.mColor), test.mIndex)
            << test.mColor[0] << " " << test.mColor[1] << " " << test.mColor[2];
}
