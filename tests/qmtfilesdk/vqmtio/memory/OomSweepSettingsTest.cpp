// The settings of the out-of-memory sweeps: what each variable takes, and
// that a value it does not take is refused with the variable's name rather
// than read as something else.

#include "../../../common/OomSweep.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Settings are run through qmttest::OomPoints and qmttest::OomCases, and the allocation numbers
// they choose are compared with lists written out by hand. Each case holds a ScopedOomSetting
// during the call, because the choice is steered by process-wide environment variables. The names
// below are what that guard clears and restores; one left out could leak in from the caller's
// shell and change the results.
const char* const kVariables[] = {"QMT_OOM_AT", "QMT_OOM_STRIDE", "QMT_OOM_POINTS", "QMT_OOM_SHARD"};

// Sets one variable for the scope, the others unset; puts back what was there.
class ScopedOomSetting
{
public:
    // With a null name all the variables stay unset and the value is not used.
    ScopedOomSetting(const char* name, const char* value)
    {
        for (const char* variable : kVariables) {
            const char* before = std::getenv(variable);
            // The text is copied because the pointer from getenv may not outlive the unsetenv that
            // follows. The flag keeps an unset variable apart from one set to empty text.
            mSaved.push_back({variable, before != nullptr, before != nullptr ? before : ""});
            unsetenv(variable);
        }
        if (name != nullptr)
            setenv(name, value, 1);
    }
    ~ScopedOomSetting()
    {
        for (const Saved& saved : mSaved) {
            if (saved.set)
                setenv(saved.name, saved.value.c_str(), 1);
            else
                unsetenv(saved.name);
        }
    }

private:
    struct Saved
    {
        const char* name;
        bool set;
        std::string value;
    };
    std::vector<Saved> mSaved;
};

using Chosen = std::vector<unsigned long>;

TEST(OomSweepSettings, EachVariableChoosesWhatItNames)
{
    struct Case
    {
        const char* name;
        const char* value;
        Chosen expected;
    };
    // Three points over 10 allocations are 1, 5 and 10. A stride of 4 gives 1, 5, 9; the largest
    // 64-bit stride must stop after 1 rather than wrap round to 0. Shards count from zero, so 1/2
    // keeps the second of 1, 5, 10.
    const Case cases[] = {
        {nullptr, "", {1, 5, 10}},
        {"QMT_OOM_AT", "13,999", {13, 999}},
        {"QMT_OOM_AT", "7", {7}},
        {"QMT_OOM_AT", "", {1, 5, 10}}, // empty: as unset
        {"QMT_OOM_STRIDE", "4", {1, 5, 9}},
        {"QMT_OOM_STRIDE", "18446744073709551615", {1}},
        {"QMT_OOM_POINTS", "2", {1, 10}},
        {"QMT_OOM_POINTS", "1000", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"QMT_OOM_SHARD", "1/2", {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name != nullptr ? c.name : "nothing set") + "=" + c.value);
        const ScopedOomSetting setting(c.name, c.value);
        EXPECT_EQ(qmttest::OomPoints(10, 3), c.expected);
    }
}

TEST(OomSweepSettings, AValueTheVariableDoesNotTakeIsRefusedByName)
{
    // Some of these are forms that strtoul would take: it skips leading blanks and turns -1 into
    // the largest value. 2/2 is refused because the last of two shards is 1/2.
    const struct
    {
        const char* name;
        const char* value;
    } cases[] = {
        {"QMT_OOM_STRIDE", "-1"},   {"QMT_OOM_STRIDE", "0"},     {"QMT_OOM_STRIDE", "2x"},
        {"QMT_OOM_STRIDE", " 2"},   {"QMT_OOM_STRIDE", "99999999999999999999999"},
        {"QMT_OOM_AT", "13;999"},   {"QMT_OOM_AT", "13,"},       {"QMT_OOM_AT", ",13"},
        {"QMT_OOM_AT", "0"},        {"QMT_OOM_AT", "-13"},       {"QMT_OOM_AT", "13, 999"},
        {"QMT_OOM_POINTS", "many"}, {"QMT_OOM_POINTS", "0"},     {"QMT_OOM_POINTS", "-5"},
        {"QMT_OOM_SHARD", "2"},     {"QMT_OOM_SHARD", "2/2"},    {"QMT_OOM_SHARD", "1/0"},
        {"QMT_OOM_SHARD", "1/2/3"}, {"QMT_OOM_SHARD", "-1/2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        const ScopedOomSetting setting(c.name, c.value);
        try {
            qmttest::OomPoints(10, 3);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& refused) {
            // Searching backwards from position 0 can match only at the start, so the message must
            // open with the variable, its value and the refusal; what follows is free.
            EXPECT_EQ(std::string(refused.what()).rfind(std::string(c.name) + "=\"" + c.value + "\" is refused", 0),
                      0u)
                << refused.what();
        }
    }
}

// The cases of a sweep: the spread points as each kind, then each
// allocation of the joins as its own kind, unless it is a spread case
// already; the environment's own choice of allocations stands alone.
TEST(OomSweepSettings, TheJoinsOfARunAreCasesOfTheirOwn)
{
    const std::vector<std::pair<unsigned long, int>> joins = {{4, 1}, {5, 1}, {5, 2}, {7, 2}};
    struct Case
    {
        const char* name;
        const char* value;
        std::vector<std::pair<unsigned long, int>> expected;
    };
    // Points 1, 5, 10 in two kinds make six cases. Joins (5,1) and (5,2) are among them, so only
    // (4,1) and (7,2) are added. The shard thins the joins too: 1/2 drops (4,1) and keeps (7,2).
    // Order counts in the comparison.
    const Case cases[] = {
        {nullptr, "", {{1, 1}, {1, 2}, {5, 1}, {5, 2}, {10, 1}, {10, 2}, {4, 1}, {7, 2}}},
        {"QMT_OOM_POINTS", "1", {{1, 1}, {1, 2}, {4, 1}, {5, 1}, {5, 2}, {7, 2}}},
        {"QMT_OOM_SHARD", "1/2", {{5, 1}, {5, 2}, {7, 2}}},
        {"QMT_OOM_AT", "4", {{4, 1}, {4, 2}}},
        {"QMT_OOM_STRIDE", "5", {{1, 1}, {1, 2}, {6, 1}, {6, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name != nullptr ? c.name : "nothing set") + "=" + c.value);
        const ScopedOomSetting setting(c.name, c.value);
        std::vector<std::pair<unsigned long, int>> got;
        for (const qmttest::OomCase& chosen : qmttest::OomCases(10, 3, {1, 2}, joins))
            got.emplace_back(chosen.at, chosen.kinds);
        EXPECT_EQ(got, c.expected);
    }
}

} // namespace
