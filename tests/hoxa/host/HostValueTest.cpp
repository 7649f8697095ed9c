#include "host/HostValue.h"

#include <gtest/gtest.h>

#include <vector>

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

// One value of every kind, with and without content beside the number.
std::vector<HostValue> ValuesOfEveryKind()
{
    const double m[4][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    HostValue transformation = HostValue::ofMatrix(m);
    transformation.setTransformation(true);
    HostValue components = HostValue::ofTexts({"vtx[0:3]"});
    components.setDataType(11);
    return {HostValue(),
            HostValue::ofNumber(7),
            HostValue::ofText("a text longer than any short string holds"),
            HostValue::ofText(""),
            HostValue::ofTexts({"one", "two"}),
            HostValue::ofTexts({}),
            components,
            HostValue::ofNumbers({1, 2, 3, 4}, 3),
            HostValue::ofNumbers({}, 7),
            transformation,
            HostValue::identityMatrix()};
}

} // namespace

// A value set to a number in place holds what a new number value holds,
// whatever it held before.
TEST(HostValueTest, SettingANumberLeavesNothingOfTheValueBefore)
{
    for (const HostValue& value : ValuesOfEveryKind()) {
        SCOPED_TRACE(value.toText());
        HostValue set = value;
        set.setNumber(-2.5);
        ExpectSameFields(HostValue::ofNumber(-2.5), set);
        EXPECT_EQ(HostValue::ofNumber(-2.5).toText(), set.toText());
    }
}

// A value assigned, copied or moved over another holds what it was given
// and nothing of what the other held (the block a text or an array leaves
// behind is kept for reuse, cleared), and the copies compare and print
// as the value given.
TEST(HostValueTest, AssignmentLeavesNothingOfTheValueBefore)
{
    const std::vector<HostValue> values = ValuesOfEveryKind();
    for (const HostValue& before : values) {
        for (const HostValue& given : values) {
            SCOPED_TRACE(before.toText() + " then " + given.toText());
            HostValue assigned = before;
            assigned = given;
            ExpectSameFields(given, assigned);
            EXPECT_EQ(given, assigned);
            EXPECT_EQ(given.toText(), assigned.toText());
            const HostValue copied(assigned);
            ExpectSameFields(given, copied);
            HostValue moved = before;
            moved = HostValue(given);
            ExpectSameFields(given, moved);
            HostValue self = given;
            const HostValue& alias = self;
            self = alias;
            ExpectSameFields(given, self);
        }
    }
}

// Every value comes back from its text (the text of a text array does not
// say its data type); what is not a value's text is refused.
TEST(HostValueTest, TextRoundTrip)
{
    for (const HostValue& value : ValuesOfEveryKind()) {
        SCOPED_TRACE(value.toText());
        HostValue read = HostValue::ofText("left from before");
        ASSERT_TRUE(HostValue::fromText(value.toText(), read));
        EXPECT_EQ(value, read);
        EXPECT_EQ(value.toText(), read.toText());
    }
    for (const char* bad : {"", "\"open", "s[\"a\"", "n3[1 x]", "m5[1 2 3]", "1.5x", "n[1]"}) {
        HostValue read;
        EXPECT_FALSE(HostValue::fromText(bad, read)) << bad;
    }
}
