// The reader's map of objects by full name, against a standard map given the
// same operations: keys of every length around the eight-byte words the
// hash reads, keys sharing long prefixes, growth over many doublings,
// erasure by value and re-insertion of the keys erased.
#include "vqmtio/qmt6/ObjectNameMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using Reference = std::unordered_map<std::string, VQmtObject*>;

// Values are only compared, never followed.
VQmtObject* FakeObject(uintptr_t n)
{
    return reinterpret_cast<VQmtObject*>((n + 1) * 16);
}

// Every key of the reference found with its value, through both searches,
// and the count the same.
void ExpectSame(const ObjectNameMap& map, const Reference& reference)
{
    ASSERT_EQ(map.GetCount(), reference.size());
    for (const auto& entry : reference) {
        ASSERT_EQ(map.Find(entry.first.c_str()), entry.second) << '"' << entry.first << '"';
        ASSERT_EQ(map.Find(entry.first.data(), entry.first.size()), entry.second) << '"' << entry.first << '"';
    }
}

// Keys of the lengths at the edges of the hash's words and of a short
// string's own buffer, variants that differ in one byte at the start, the
// middle and the end, and names such as a file gives, which share all but
// their last few characters.
std::vector<std::string> MakeKeys()
{
    std::vector<std::string> keys;
    for (size_t length : {0, 1, 7, 8, 9, 15, 16, 17, 64}) {
        const std::string base(length, 'k');
        keys.push_back(base);
        for (size_t at : {size_t{0}, length / 2, length - 1}) {
            if (length == 0)
                break;
            std::string variant = base;
            variant[at] = 'q';
            keys.push_back(variant);
        }
    }
    const std::string prefix = "Model::" + std::string(40, 'p');
    for (int i = 0; i < 3000; ++i) {
        keys.push_back("Model::node" + std::to_string(i));
        keys.push_back(prefix + std::to_string(i));
        keys.push_back("NodeAttribute::node" + std::to_string(i));
    }
    return keys;
}

TEST(ObjectNameMap, RandomOperationsAnswerAsAStandardMap)
{
    const std::vector<std::string> keys = MakeKeys();
    std::mt19937 random(20240611);
    std::uniform_int_distribution<size_t> pickKey(0, keys.size() - 1);
    std::uniform_int_distribution<uintptr_t> pickValue(0, 499);
    std::uniform_int_distribution<int> pickOperation(0, 9999);
    ObjectNameMap map;
    Reference reference;
    for (int step = 0; step < 50000; ++step) {
        const std::string& key = keys[pickKey(random)];
        VQmtObject* value = FakeObject(pickValue(random));
        const int operation = pickOperation(random);
        SCOPED_TRACE("step " + std::to_string(step) + ", key \"" + key + '"');
        if (operation < 5500) {
            const bool added = reference.emplace(key, value).second;
            ASSERT_EQ(map.Insert(key.c_str(), value), added);
        } else if (operation < 6500) {
            reference[key] = value;
            map.Assign(key.c_str(), value);
        } else if (operation < 9900) {
            const auto found = reference.find(key);
            ASSERT_EQ(map.Find(key.c_str()), found != reference.end() ? found->second : nullptr);
        } else if (operation < 9998) {
            // A few values go, wherever their entries are.
            const std::set<const VQmtObject*> gone = {value, FakeObject(pickValue(random)),
                                                      FakeObject(pickValue(random))};
            size_t erased = 0;
            for (auto it = reference.begin(); it != reference.end();) {
                const bool drop = gone.count(it->second) > 0;
                erased += drop ? 1 : 0;
                it = drop ? reference.erase(it) : std::next(it);
            }
            ASSERT_EQ(map.EraseIf([&gone](const VQmtObject* v) { return gone.count(v) > 0; }), erased);
            ASSERT_NO_FATAL_FAILURE(ExpectSame(map, reference));
        } else {
            reference.clear();
            map.Clear();
            ASSERT_EQ(map.Find(key.c_str()), nullptr);
        }
        if (step % 5000 == 0) {
            ASSERT_NO_FATAL_FAILURE(ExpectSame(map, reference));
        }
    }
    ExpectSame(map, reference);
}

TEST(ObjectNameMap, GrowsOverManyDoublingsAndChangesValuesInPlace)
{
    // From empty and from a reserve that is short of the count, so the
    // table and the arena both grow many times over with entries in them.
    for (size_t reserved : {size_t{0}, size_t{100}}) {
        SCOPED_TRACE("reserved " + std::to_string(reserved));
        ObjectNameMap map;
        map.Reserve(reserved);
        Reference reference;
        for (uintptr_t i = 0; i < 40000; ++i) {
            const std::string key = (i % 2 == 0 ? "Model::node" : "Geometry::") + std::to_string(i);
            ASSERT_TRUE(map.Insert(key.c_str(), FakeObject(i)));
            // A second insert of the key keeps the first value.
            ASSERT_FALSE(map.Insert(key.c_str(), FakeObject(i + 1)));
            reference.emplace(key, FakeObject(i));
        }
        ASSERT_NO_FATAL_FAILURE(ExpectSame(map, reference));
        // One value replaced wherever it stands, as a scene root is.
        VQmtObject* const from = FakeObject(7);
        VQmtObject* const to = FakeObject(1000000);
        map.ForEachValue([from, to](VQmtObject*& value) {
            if (value == from)
                value = to;
        });
        for (auto& entry : reference)
            entry.second = entry.second == from ? to : entry.second;
        ASSERT_NO_FATAL_FAILURE(ExpectSame(map, reference));
        // A clear leaves nothing, and the map fills again as new.
        map.Clear();
        EXPECT_EQ(map.GetCount(), 0u);
        EXPECT_EQ(map.Find("Model::node0"), nullptr);
        EXPECT_TRUE(map.Insert("Model::node0", FakeObject(3)));
        EXPECT_EQ(map.Find("Model::node0"), FakeObject(3));
    }
}

TEST(ObjectNameMap, AnErasedKeyIsGoneUntilInsertedAgain)
{
    // Every other entry goes, among them keys of each length; the others
    // stay with their values and the erased come back with new ones.
    const std::vector<std::string> keys = {"", "a", "Model::", "Model::1", "Model::12", std::string(15, 'x'),
                                           std::string(16, 'x'), std::string(17, 'x'), std::string(64, 'x'),
                                           std::string(64, 'x') + "y"};
    ObjectNameMap map;
    for (size_t i = 0; i < keys.size(); ++i)
        ASSERT_TRUE(map.Insert(keys[i].c_str(), FakeObject(i % 2)));
    EXPECT_EQ(map.EraseIf([](const VQmtObject* value) { return value == FakeObject(1); }), keys.size() / 2);
    EXPECT_EQ(map.EraseIf([](const VQmtObject* value) { return value == FakeObject(1); }), 0u);
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(map.Find(keys[i].c_str()), i % 2 == 0 ? FakeObject(0) : nullptr) << '"' << keys[i] << '"';
    for (size_t i = 1; i < keys.size(); i += 2)
        EXPECT_TRUE(map.Insert(keys[i].c_str(), FakeObject(i + 10)));
    EXPECT_EQ(map.GetCount(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(map.Find(keys[i].c_str()), i % 2 == 0 ? FakeObject(0) : FakeObject(i + 10)) << '"' << keys[i] << '"';

    // A predicate that throws part way: what it was not asked about stays,
    // what went is not found, and the count agrees with the searches.
    int asked = 0;
    EXPECT_THROW(map.EraseIf([&asked](const VQmtObject* value) {
        if (++asked == 4)
            throw std::runtime_error("stop");
        return value == FakeObject(0);
    }),
                 std::runtime_error);
    size_t found = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        const VQmtObject* value = map.Find(keys[i].c_str());
        const VQmtObject* before = i % 2 == 0 ? FakeObject(0) : FakeObject(i + 10);
        EXPECT_TRUE(value == before || (value == nullptr && before == FakeObject(0))) << '"' << keys[i] << '"';
        found += value != nullptr ? 1 : 0;
    }
    EXPECT_EQ(map.GetCount(), found);
    EXPECT_GE(found, keys.size() - 3);
    EXPECT_LT(found, keys.size());
}

} // namespace
