#include "host/HostFreshArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using hoxa::HostFreshArray;

// Floats of a large array, past the size from which arrays are sized anew.
const size_t kLarge = HostFreshArray::kHugeBytes / sizeof(float) + 1000;

// A large array given back holding other values serves the next fill of
// about its size, sized and zero as a new one; a size it does not fit, or
// an array already large enough, is served as before.
TEST(HostFreshArray, AnArrayGivenBackServesTheNextFillOfItsSizeZeroed)
{
    struct Case
    {
        const char* name;
        size_t count;
        bool reused;
    };
    const Case cases[] = {
        {"the same size", kLarge, true},
        {"a little smaller", kLarge - 100, true},
        {"twice the size", 2 * kLarge, false},
        {"more than an eighth smaller", kLarge - kLarge / 8 - 100, false},
    };
    for (const Case& c : cases) {
        std::vector<float> given(kLarge, -3.0f);
        const float* memory = given.data();
        HostFreshArray::giveBack(given);
        EXPECT_TRUE(given.empty()) << c.name;
        std::vector<float> items;
        const float* filled = HostFreshArray::sizeForFill(items, c.count);
        ASSERT_EQ(c.count, items.size()) << c.name;
        EXPECT_EQ(filled, items.data()) << c.name;
        EXPECT_EQ(c.reused, items.data() == memory) << c.name;
        EXPECT_EQ(items.end(), std::find_if(items.begin(), items.end(), [](float v) { return v != 0.0f; })) << c.name;
    }
    // An array with room enough keeps its memory and its items.
    std::vector<float> roomy(kLarge, 2.0f);
    const float* own = roomy.data();
    HostFreshArray::sizeForFill(roomy, kLarge - 10);
    EXPECT_EQ(own, roomy.data());
    EXPECT_EQ(2.0f, roomy[0]);
    // Small arrays are not kept.
    std::vector<float> small(10, 1.0f);
    HostFreshArray::giveBack(small);
    EXPECT_EQ(10u, small.size());
}

} // namespace
