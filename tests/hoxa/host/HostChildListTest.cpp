#include "host/HostChildList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using hoxa::HostChildList;
using hoxa::HostNode;

namespace {

// Stand-ins for children: the list only keeps and compares the pointers.
HostNode* child(int i)
{
    static std::uint64_t slots[256];
    return reinterpret_cast<HostNode*>(&slots[i]);
}

// The same edits made to a vector and to a child list leave both alike;
// edits at the front, the back and the middle take turns, with inserts.
TEST(HostChildListTest, EditsKeepTheOrderAVectorKeeps)
{
    std::vector<HostNode*> expected;
    HostChildList list;
    std::uint32_t seed = 12345;
    auto next = [&](std::uint32_t bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % bound;
    };
    for (int step = 0; step < 4000; ++step) {
        std::uint32_t what = next(6);
        size_t size = expected.size();
        if (what <= 1 || size == 0) {
            HostNode* n = child(static_cast<int>(next(256)));
            size_t at = what == 0 && size > 0 ? next(static_cast<std::uint32_t>(size + 1)) : size;
            expected.insert(expected.begin() + static_cast<long>(at), n);
            list.insert(list.begin() + at, n);
        } else if (what == 2) {
            expected.erase(expected.begin());
            EXPECT_EQ(list.begin(), list.erase(list.begin()));
        } else if (what == 3) {
            expected.pop_back();
            list.erase(list.end() - 1);
        } else if (what == 4) {
            size_t from = next(static_cast<std::uint32_t>(size));
            size_t to = from + next(static_cast<std::uint32_t>(size - from + 1));
            expected.erase(expected.begin() + static_cast<long>(from), expected.begin() + static_cast<long>(to));
            auto after = list.erase(list.begin() + from, list.begin() + to);
            EXPECT_EQ(static_cast<long>(from), after - list.begin());
        } else {
            // As node deletion does: every copy of one child goes.
            HostNode* n = expected[next(static_cast<std::uint32_t>(size))];
            expected.erase(std::remove(expected.begin(), expected.end(), n), expected.end());
            list.erase(std::remove(list.begin(), list.end(), n), list.end());
        }
        ASSERT_EQ(expected.size(), list.size()) << "step " << step;
        ASSERT_TRUE(std::equal(expected.begin(), expected.end(), list.begin(), list.end())) << "step " << step;
        ASSERT_TRUE(std::equal(expected.rbegin(), expected.rend(), list.rbegin(), list.rend())) << "step " << step;
    }
    list = expected;
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), list.begin(), list.end()));
    list.clear();
    EXPECT_TRUE(list.empty());
}

} // namespace
