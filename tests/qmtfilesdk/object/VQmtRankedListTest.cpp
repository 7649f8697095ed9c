#include "object/VQmtRankedList.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Values with few keys: several values share each key.
struct KeyOfValue
{
    int operator()(int value) const { return value % 7; }
};
using List = VQmtRankedList<int, int, KeyOfValue>;

void ExpectSame(const std::vector<int>& model, const List& list)
{
    ASSERT_EQ(static_cast<int>(model.size()), list.GetCount());
    for (size_t i = 0; i < model.size(); ++i)
        ASSERT_EQ(model[i], list.GetAt(static_cast<int>(i))) << "position " << i;
    for (int key = 0; key < 8; ++key) {
        int last = -1;
        for (size_t i = 0; i < model.size(); ++i)
            if (model[i] % 7 == key)
                last = static_cast<int>(i);
        ASSERT_EQ(last, list.FindLast(key)) << "key " << key;
    }
}

// Appends, inserts and removals anywhere, with holes gathering and going,
// against a plain array doing the same.
TEST(VQmtRankedList, FollowsAPlainArrayThroughEveryChange)
{
    std::mt19937 random(7);
    std::vector<int> model;
    List list;
    int next = 0;
    for (int step = 0; step < 4000; ++step) {
        const int kind = static_cast<int>(random() % 10);
        if (kind < 5 || model.empty()) {
            model.push_back(next);
            list.Add(next++);
        } else if (kind == 5) {
            const int at = static_cast<int>(random() % (model.size() + 1));
            model.insert(model.begin() + at, next);
            list.InsertAt(at, next++);
        } else {
            // Removals from the front, the back and anywhere.
            const int at = kind == 6   ? 0
                           : kind == 7 ? static_cast<int>(model.size()) - 1
                                       : static_cast<int>(random() % model.size());
            model.erase(model.begin() + at);
            list.RemoveAt(at);
        }
        if (step % 97 == 0)
            ExpectSame(model, list);
        if (step == 2000) {
            // Emptied from the front, as a list of objects being destroyed.
            while (!model.empty()) {
                ASSERT_EQ(model.front(), list.GetAt(0));
                model.erase(model.begin());
                list.RemoveAt(0);
            }
            ExpectSame(model, list);
        }
    }
    ExpectSame(model, list);
    EXPECT_TRUE(list.RemoveLast(model.back() % 7));
    EXPECT_FALSE(list.RemoveLast(99));
    list.Clear();
    EXPECT_EQ(0, list.GetCount());
    EXPECT_EQ(-1, list.FindLast(0));
}

} // namespace
