#include "host/HostValue.h"

#include <gtest/gtest.h>

using hoxa::HostValue;

namespace {

// Every field, compared whatever the kind (operator== looks only at what
// the kind uses).
void ExpectSameFields(const HostValue& expected, const HostValue& actual)
{
    EXPECT_EQ(expected.kind(), actual.kind());
    EXPECT_EQ(expected.number(), actual.number());
    EXPECT_EQ(expected.text(), actual.text());
    EXPECT_EQ(expected.texts(), actual.texts());
    EXPECT_EQ(expected.numbers(), actual.numbers());
    EXPECT_EQ(expected.dataType(), actual.dataType());
    EXPECT_EQ(expected.transformation(), actual.transformation());
}

} // namespace

// A value set to a number in place holds what a new number value holds,
// whatever it held before.
TEST(HostValueTest, SettingANumberLeavesNothingOfTheValueBefore)
{
    const double m[4][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    HostValue transformation = HostValue::ofMatrix(m);
    transformation.setTransformation(true);
    const HostValue before[] = {HostValue(),
                                HostValue::ofNumber(7),
                                HostValue::ofText("a text longer than any short string holds"),
                                HostValue::ofTexts({"one", "two"}),
                                HostValue::ofNumbers({1, 2, 3, 4}, 3),
                                transformation};
    for (const HostValue& value : before) {
        SCOPED_TRACE(value.toText());
        HostValue set = value;
        set.setNumber(-2.5);
        ExpectSameFields(HostValue::ofNumber(-2.5), set);
        EXPECT_EQ(HostValue::ofNumber(-2.5).toText(), set.toText());
    }
}
