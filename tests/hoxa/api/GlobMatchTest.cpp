/*
 * Runs a table of pattern and text pairs through hoxa::globMatch and checks the verdict on each. A
 * star covers a run of characters, the empty one included, a question mark takes exactly one, and
 * the pattern has to account for the whole text.
 */
#include "api/GlobMatch.h"

#include <gtest/gtest.h>

namespace {

struct GlobCase
{
    const char* pattern;
    const char* text;
    bool match;
};

TEST(GlobMatchTest, MatchesStarsQuestionMarksAndPlainCharacters)
{
    const GlobCase cases[] = {
        {"", "", true},
        {"", "a", false},
        {"*", "", true},
        {"*", "pCube1", true},
        {"pCube1", "pCube1", true},
        {"pCube1", "pCube12", false},
        {"pCube?", "pCube1", true},
        {"pCube?", "pCube", false},
        {"p*1", "pCube1", true},
        {"p*1", "pCube2", false},
        // The star has to give back characters it first took.
        {"*ab*ab", "xabyabab", true},
        {"*|pCube1", "|group1|pCube1", true},
        {"*|pCube1", "pCube1", false},
        {"a**", "a", true},
        {"?*?", "a", false},
    };
    for (const GlobCase& c : cases) {
        EXPECT_EQ(hoxa::globMatch(c.pattern, c.text), c.match) << c.pattern << " ~ " << c.text;
    }
}

} // namespace
