/*
 * Checks a hashed list that pairs names with object pointers and makes each added name unique,
 * together with the string functions behind it. AddObject trims the name, raises or appends a
 * number until it is free, and returns the name it recorded. Names are compared without regard to
 * case, but the caller's spelling is kept.
 */
#include "legacy/VUniqueNameObjectList.h"

#include <gtest/gtest.h>

#include <string>

#include "legacy/UniqueNameFunctions.h"

TEST(VUniqueNameObjectList, NamesAreMadeUniqueIgnoringCase)
{
    VUniqueNameObjectList lList(8, 16);
    int lObjects[10];
    struct Step
    {
        const char* mGiven;
        const char* mRecorded;
    };
    // "CUBE" clashes with "Cube" and moves on to 3, since 1 and 2 are taken. "Bone07" has its
    // number raised to 8 and loses the leading zero. The 3 of ".mp3" is not treated as a counter,
    // so that name gets " 1" appended.
    const Step lSteps[] = {
        {"Cube", "Cube"},         {"Cube", "Cube 1"},         {"Cube", "Cube 2"}, {"CUBE", "CUBE 3"},
        {"Bone07", "Bone07"},     {"Bone07", "Bone8"},        {"  Arm  ", "Arm"}, {"   ", "Default"},
        {"clip.mp3", "clip.mp3"}, {"clip.mp3", "clip.mp3 1"},
    };
    int i = 0;
    for (const Step& lStep : lSteps) {
        const char* lRecorded = lList.AddObject(lStep.mGiven, &lObjects[i++]);
        ASSERT_NE(nullptr, lRecorded) << lStep.mGiven;
        EXPECT_STREQ(lStep.mRecorded, lRecorded) << lStep.mGiven;
    }
    // An empty name is refused, while a name of blanks was accepted above as "Default".
    EXPECT_EQ(nullptr, lList.AddObject("", &lObjects[0]));
    EXPECT_EQ(&lObjects[1], lList.GetObjectByName("cube 1"));
    EXPECT_STREQ("CUBE 3", lList.GetNameByObject(&lObjects[3]));
    EXPECT_EQ(nullptr, lList.GetNameByObject(&lList));
}

TEST(VUniqueNameObjectList, RemovedSlotsAreReused)
{
    VUniqueNameObjectList lList(4, 2);
    int lA, lB, lC, lD;
    lList.AddObject("Cube", &lA);
    lList.AddObject("Cube", &lB);
    lList.AddObject("Cube", &lC);
    EXPECT_EQ(3, lList.GetCount());
    lList.RemoveObject("cube 1", &lB);
    EXPECT_EQ(nullptr, lList.GetObjectByName("Cube 1"));
    // Removal keeps the slot and shows a placeholder, so the indices of the other entries do not
    // shift. Index 3 was never filled and gives null.
    EXPECT_STREQ("Empty Space", lList.GetObjectNameByIndex(1));
    EXPECT_EQ(nullptr, lList.GetObjectNameByIndex(3));
    EXPECT_STREQ("Sphere", lList.AddObject("Sphere", &lD));
    EXPECT_STREQ("Sphere", lList.GetObjectNameByIndex(1));
    // The freed name can be taken again.
    EXPECT_STREQ("Cube 1", lList.AddObject("Cube", &lB));
    lList.RemoveObject("Cube 2", &lC);
    lList.RemoveObject("Cube 1", &lB);
    // Four entries were live, Cube, Sphere, Cube 2 and Cube 1, and two of them have been removed.
    EXPECT_EQ(2, lList.GetCount());
    lList.ClearObject();
    EXPECT_EQ(0, lList.GetCount());
    EXPECT_EQ(nullptr, lList.GetObjectByName("Cube"));
}

TEST(VUniqueNameObjectList, BucketsAndLongNames)
{
    // The first argument is a power of two: 8 gives 256 buckets. With 0 the result is 2 and not 1.
    EXPECT_EQ(2, VUniqueNameObjectList(0, 8).GetBucketCount());
    EXPECT_EQ(256, VUniqueNameObjectList(8, 8).GetBucketCount());
    VUniqueNameObjectList lList(2, 1);
    // Names longer than any fixed work buffer are handled whole.
    const std::string lLong(5000, 'm');
    int lA, lB;
    EXPECT_EQ(lLong, lList.AddObject(lLong.c_str(), &lA));
    EXPECT_EQ(lLong + " 1", lList.AddObject(lLong.c_str(), &lB));
    // Forty nines do not fit in a 64-bit integer, so raising the number could overflow. The test
    // asks for some name and leaves its text open.
    const std::string lDigits = "Marker" + std::string(40, '9');
    EXPECT_NE(nullptr, lList.AddObject(lDigits.c_str(), &lA));
    EXPECT_NE(nullptr, lList.AddObject(lDigits.c_str(), &lB));
}

TEST(UniqueNameFunctions, TrimAndDigits)
{
    struct Case
    {
        const char* mSource;
        const char* mTarget;
        int mDigitStart;
    };
    // The last value is the index where the trailing number starts, or the length if there is
    // none. "Bone07" has it at 4, and "a.sd5" answers 5, its length. In "x.mpg12" just the final 2
    // counts, at index 6.
    const Case lCases[] = {
        {"  Bone07 ", "Bone07", 4}, {"", "Default", 7},        {"clip.mp3", "clip.mp3", 8},
        {"a.sd5", "a.sd5", 5},      {"x.mpg12", "x.mpg12", 6}, {"123", "123", 0},
    };
    for (const Case& lCase : lCases) {
        std::string lTarget;
        int lDigitStart = -1;
        const int lLength = UnSpaceBeginEndStringAndFindDigit(lCase.mSource, lTarget, lDigitStart);
        EXPECT_EQ(lCase.mTarget, lTarget) << lCase.mSource;
        EXPECT_EQ(static_cast<int>(lTarget.size()), lLength);
        EXPECT_EQ(lCase.mDigitStart, lDigitStart) << lCase.mSource;
    }
    char lBuffer[32] = "Bone";
    // The result points at the digits written at offset 4, while the buffer holds the whole name.
    EXPECT_STREQ("12", PutEndDigitString(lBuffer, 4, 12));
    EXPECT_STREQ("Bone12", lBuffer);
    EXPECT_STREQ("-3", itoa(-3, lBuffer, 16));
}
