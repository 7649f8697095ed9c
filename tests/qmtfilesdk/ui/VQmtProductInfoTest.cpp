/*
 * Checks how a product list in XML becomes an array of entries that are newer than a reference
 * entry and sorted by version. The builder reads the text, keeps what it has read, and calls
 * MatchName and CompareVersions to decide what goes into the caller's array. The two callbacks
 * take their arguments at different levels of indirection, so they cannot be swapped. Tests that
 * receive entries end with FreeResult, which deletes them.
 */
#include "ui/VQmtProductInfo.h"
#include "ui/VQmtProductInfoBuilder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <strings.h>

namespace {

// Same product name (ignoring case) as the reference.
int MatchName(const void* reference, const void* entry)
{
    // Zero means a match, as strcasecmp returns it, so "plug" and "Plug" are one product.
    return strcasecmp(static_cast<const VQmtProductInfo*>(reference)->mName,
                      static_cast<const VQmtProductInfo*>(entry)->mName);
}

int CompareVersions(const void* left, const void* right)
{
    // The arguments point at array elements that are themselves pointers, hence one more
    // dereference than in MatchName.
    const VQmtProductInfo* a = *static_cast<const VQmtProductInfo* const*>(left);
    const VQmtProductInfo* b = *static_cast<const VQmtProductInfo* const*>(right);
    const int order = VQmtProductInfo::CompareVersionNumbers(a->mVersionNumber, b->mVersionNumber);
    // The build number decides only between equal versions: 2009.10/7 sorts before 2009.10/12
    // because 7 is less than 12 as a number.
    return order != 0 ? order : VQmtProductInfo::CompareVersionNumbers(a->mBuildNumber, b->mBuildNumber);
}

// Entries handed out belong to the caller; one may be handed out twice.
void FreeResult(VArrayTemplate<VQmtProductInfo*>& result)
{
    // The set folds repeated pointers into one, since deleting an entry twice is undefined
    // behaviour.
    std::set<VQmtProductInfo*> unique;
    for (int i = 0; i < result.GetCount(); ++i)
        unique.insert(result[i]);
    for (VQmtProductInfo* entry : unique)
        delete entry;
    result.Clear();
}

// The published list the tests read: also a seed of the UI fuzz target.
std::string List()
{
    // If the file cannot be opened this yields an empty string, and the callers' ASSERT_TRUE then
    // stops the test.
    std::ifstream file(std::string(QMT_TEST_DATA_DIR) + "/seeds/versions.xml", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace

TEST(ProductInfo, VersionsCompareAsNumbersPartByPart)
{
    struct Case
    {
        const char* left;
        const char* right;
        int order;
    };
    // A missing part counts as zero, so "1.0" equals "1", and leading zeros do not matter. The
    // last pair has 20 and 21 digits, too large for a 64-bit integer, and must still be ordered by
    // value.
    const Case cases[] = {
        {"2009.10", "2009.9", 1}, {"10", "9", 1},  {"1.0", "1", 0},
        {"1.0.1", "1", 1},        {"007", "7", 0}, {"2009.1", "2009.1", 0},
        {"1.b", "1.A", 1},        {"", "0", 0},    {"99999999999999999999", "100000000000000000000", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VQmtProductInfo::CompareVersionNumbers(c.left, c.right), c.order) << c.left << " " << c.right;
        // Swapping the sides must give the exact opposite, so the results are exactly -1, 0 and 1,
        // not just their signs.
        EXPECT_EQ(VQmtProductInfo::CompareVersionNumbers(c.right, c.left), -c.order) << c.left << " " << c.right;
    }
}

TEST(ProductInfo, ListGivesNewerShownEntriesOfTheProductSorted)
{
    // Compared as text, "2009.10" would come before "2009.3" and be dropped as older; the expected
    // result needs the numeric order.
    VQmtProductInfo reference("plug", "", "", "2009.3", "1", "", "en", "running");
    VArrayTemplate<VQmtProductInfo*> result;
    VQmtProductInfoBuilder builder;
    ASSERT_TRUE(builder.FillArrayFromText(List().c_str(), result, &reference, MatchName, CompareVersions));

    // Read: the six entries under the first "os" and the one under the
    // nameless "os"; not the one directly under the root.
    const VArrayTemplate<VQmtProductInfo*>& all = builder.GetProductInfos();
    ASSERT_EQ(all.GetCount(), 7);
    const VQmtProductInfo* first = all[0];
    EXPECT_STREQ(first->mOS, "linux");
    EXPECT_STREQ(first->mPackageVersion, "2009");
    EXPECT_STREQ(first->mURL, "http://a");
    ASSERT_EQ(first->GetMessageCount(), 2);
    EXPECT_STREQ(first->GetMessageLanguage(1), "fr");
    EXPECT_STREQ(first->GetMessage(1), "nouveau");
    // Each entry starts from empty texts.
    EXPECT_STREQ(all[1]->mURL, "");
    EXPECT_STREQ(all[6]->mOS, "");
    // Five of the seven entries are shown, yet three reach the result, so name and version filter
    // further.
    const bool shown[] = {true, false, true, false, true, true, true};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(all[i]->mShow, shown[i]) << i;

    std::string versions;
    for (int i = 0; i < result.GetCount(); ++i) {
        versions += std::string(result[i]->mVersionNumber) + "/" + result[i]->mBuildNumber.Buffer() + " ";
    }
    EXPECT_EQ(versions, "2009.9/ 2009.10/7 2009.10/12 ");

    // A second call tests every entry again.
    ASSERT_TRUE(builder.FillArrayFromText(List().c_str(), result, &reference, MatchName, CompareVersions));
    // The result is not cleared between the calls: three entries from the first, then the same
    // three again and three freshly read make nine. FreeResult therefore meets repeated pointers
    // here.
    EXPECT_EQ(result.GetCount(), 9);
    FreeResult(result);
}

TEST(ProductInfo, FailuresLeaveTheResultAlone)
{
    VQmtProductInfo reference("plug", "", "", "1", "1", "", "en", "running");
    VArrayTemplate<VQmtProductInfo*> result;
    VQmtProductInfoBuilder builder;
    // Empty text, an unfinished document and a wrong root name. Version 5 in the last is newer
    // than the reference's 1, so the root alone bars it.
    for (const char* text : {"", "<qmtinfo>",
                             "<other><os><qmtplugin name='plug'><version_number>5"
                             "</version_number></qmtplugin></os></other>"}) {
        EXPECT_FALSE(builder.FillArrayFromText(text, result, &reference, MatchName, CompareVersions)) << text;
        EXPECT_EQ(result.GetCount(), 0);
    }
    EXPECT_EQ(builder.GetProductInfos().GetCount(), 0);

    VQmtProductInfo current("plug", "", "", "current", "1", "", "en", "");
    VArrayTemplate<VQmtProductInfo*> none;
    // A list that was read but holds nothing newer is still a success with an empty result. This
    // comparison ranks a left entry with version "current" above whatever is on the right.
    EXPECT_TRUE(builder.FillArrayFromText(List().c_str(), none, &current, MatchName, [](const void* left, const void* right) {
        const VQmtProductInfo* a = *static_cast<const VQmtProductInfo* const*>(left);
        return strcasecmp(a->mVersionNumber, "current") == 0 ? 1 : CompareVersions(left, right);
    }));
    EXPECT_EQ(none.GetCount(), 0);
}

TEST(ProductInfo, OneListGivesAtMostTheBoundOfEntries)
{
    // The entries past the bound are spread over two "os" elements.
    std::string list = "<qmtinfo><os name='a'>";
    for (int i = 0; i < sMaxProductEntries + 2; ++i) {
        // The entry with index 4095, the last one within the bound, opens the second "os"; the two
        // after it are dropped. The bound thus counts over the whole list and not per "os".
        if (i == sMaxProductEntries - 1)
            list += "</os><os name='b'>";
        list += "<qmtplugin name='plug'><version_number>" + std::to_string(i + 2) + "</version_number></qmtplugin>";
    }
    list += "</os></qmtinfo>";
    VQmtProductInfo reference("plug", "", "", "1", "1", "", "en", "running");
    VArrayTemplate<VQmtProductInfo*> result;
    VQmtProductInfoBuilder builder;
    ASSERT_TRUE(builder.FillArrayFromText(list.c_str(), result, &reference, MatchName, CompareVersions));
    EXPECT_EQ(sMaxProductEntries, 4096);
    EXPECT_EQ(builder.GetProductInfos().GetCount(), sMaxProductEntries);
    ASSERT_EQ(result.GetCount(), sMaxProductEntries);
    EXPECT_STREQ(result[sMaxProductEntries - 1]->mOS, "b");
    FreeResult(result);
}
