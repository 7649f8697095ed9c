/*
 * Checks that a VTimeSpan holds its earlier end but not its later one, whichever way round it is
 * given, and that an intersection keeps the direction of its spans.
 */
#include "base/time/VTimeSpan.h"

#include <gtest/gtest.h>

namespace {
TEST(VTimeSpan, ContainsLowerEndButNotUpperEnd)
{
    struct Case
    {
        VTimeSpan span;
        int64_t time;
        bool inside;
    };
    // A span given backwards, 20 to 10, covers the same times as 10 to 20, and 15 to 15 covers
    // none.
    const Case cases[] = {
        {{10, 20}, 10, true}, {{10, 20}, 19, true}, {{10, 20}, 20, false}, {{10, 20}, 9, false},
        {{20, 10}, 10, true}, {{20, 10}, 19, true}, {{20, 10}, 20, false}, {{15, 15}, 15, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.span & VTime(c.time), c.inside)
            << c.span.GetStart().Get() << ".." << c.span.GetStop().Get() << " @" << c.time;
    }
}

TEST(VTimeSpan, IntersectionOfSameDirectionOnly)
{
    struct Case
    {
        VTimeSpan a, b, result;
    };
    // Spans that touch meet in an empty span at the shared point, {20, 20}, while disjoint or
    // opposite ones give {0, 0}.
    const Case cases[] = {
        {{10, 20}, {15, 25}, {15, 20}}, {{10, 20}, {20, 30}, {20, 20}}, {{10, 20}, {25, 30}, {0, 0}},
        {{10, 20}, {25, 15}, {0, 0}},   {{20, 10}, {25, 15}, {20, 15}}, {{20, 10}, {30, 20}, {20, 20}},
        {{20, 10}, {5, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        const VTimeSpan r = c.a & c.b;
        EXPECT_EQ(r, c.result) << c.a.GetStart().Get() << ".." << c.a.GetStop().Get() << " & " << c.b.GetStart().Get()
                               << ".." << c.b.GetStop().Get() << " gave " << r.GetStart().Get() << ".."
                               << r.GetStop().Get();
    }
}

TEST(VTimeSpan, InequalityLooksAtBothEnds)
{
    EXPECT_FALSE(VTimeSpan(1, 2) != VTimeSpan(1, 2));
    EXPECT_TRUE(VTimeSpan(1, 2) != VTimeSpan(1, 3));
    EXPECT_TRUE(VTimeSpan(0, 2) != VTimeSpan(1, 2));
}
} // namespace
