/*
 * Checks when a failed assertion reaches the registered hook, what the hook receives and how its
 * answer can silence later reports. The recording hook stores its latest call in globals and
 * returns an answer chosen by the test. The fixture resets those globals and installs the hook
 * before each of its tests, then restores the previous hook and the V_ASSERT_ON environment
 * variable. Reporting depends on that variable, so a test that expects a call sets it first.
 */
#include "base/core/VAssert.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {
// Holds copies of the hook's arguments, so they can be compared after the reporting call has
// returned.
struct HookCall
{
    std::string file;
    std::string text;
    unsigned long line = 0;
    std::string message;
    bool flag = false;
};

int gHookCalls = 0;
int gHookAnswer = 1;
HookCall gLastCall;

int RecordingHook(const char* pFile, const char* pText, unsigned long pLine, const char* pMessage, bool pFlag)
{
    ++gHookCalls;
    // Building a std::string from a null pointer is undefined, so this relies on VAssertFailed
    // turning null texts into empty ones before the call.
    gLastCall = HookCall{pFile, pText, pLine, pMessage, pFlag};
    return gHookAnswer;
}

// Installs the recording hook and controls V_ASSERT_ON; puts both back.
class VAssertTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* lValue = getenv("V_ASSERT_ON");
        // Kept apart from the value because a variable that is set but empty differs from one that
        // is unset, and TearDown must restore the right state.
        mHadVariable = lValue != nullptr;
        if (mHadVariable) {
            // Copied because a later setenv or unsetenv may invalidate the pointer getenv
            // returned.
            mOldValue = lValue;
        }
        mOldHook = AssertStubFct;
        gHookCalls = 0;
        gHookAnswer = 1;
        gLastCall = HookCall();
        VRegisterAssertStubFct(&RecordingHook);
    }
    void TearDown() override
    {
        VRegisterAssertStubFct(mOldHook);
        if (mHadVariable) {
            setenv("V_ASSERT_ON", mOldValue.c_str(), 1);
        } else {
            unsetenv("V_ASSERT_ON");
        }
    }

    bool mHadVariable = false;
    std::string mOldValue;
    VAssertStubFunction mOldHook = nullptr;
};

void FailingCheck()
{
    V_ASSERT(1 + 1 == 3);
}
} // namespace

TEST_F(VAssertTest, ReportsTheVariable)
{
    unsetenv("V_ASSERT_ON");
    EXPECT_EQ(nullptr, GetAssertOn());
    EXPECT_FALSE(AreWeAtVelstro());

    // Presence decides, not content: an empty value already counts as on.
    setenv("V_ASSERT_ON", "", 1);
    ASSERT_NE(nullptr, GetAssertOn());
    EXPECT_STREQ("", GetAssertOn());
    EXPECT_TRUE(AreWeAtVelstro());

    setenv("V_ASSERT_ON", "1", 1);
    EXPECT_STREQ("1", GetAssertOn());
}

TEST_F(VAssertTest, HookIsCalledOnlyWhenAssertionsAreOn)
{
    unsetenv("V_ASSERT_ON");
    bool lIgnore = false;
    VAssertFailed("file.cpp", "x > 0", 12, "message", &lIgnore);
    EXPECT_EQ(0, gHookCalls);

    setenv("V_ASSERT_ON", "1", 1);
    VAssertFailed("file.cpp", "x > 0", 12, "message", &lIgnore);
    ASSERT_EQ(1, gHookCalls);
    EXPECT_EQ("file.cpp", gLastCall.file);
    EXPECT_EQ("x > 0", gLastCall.text);
    EXPECT_EQ(12u, gLastCall.line);
    EXPECT_EQ("message", gLastCall.message);
    EXPECT_TRUE(gLastCall.flag);
    // The hook answered 1, which leaves the caller's switch alone.
    EXPECT_FALSE(lIgnore);

    // Null texts reach the hook as empty texts; without a switch the flag is off.
    VAssertFailed(nullptr, nullptr, 3, nullptr, nullptr);
    ASSERT_EQ(2, gHookCalls);
    EXPECT_EQ("", gLastCall.file);
    EXPECT_FALSE(gLastCall.flag);

    // The hook has no parameter for a level, so the 4 is not checked.
    VAssertFailedWithLevel("lvl.cpp", 4, 77, "levelled", nullptr);
    ASSERT_EQ(3, gHookCalls);
    EXPECT_EQ("lvl.cpp", gLastCall.file);
    EXPECT_EQ(77u, gLastCall.line);
    EXPECT_EQ("levelled", gLastCall.message);

    // A removed hook is not called.
    VRegisterAssertStubFct(nullptr);
    VAssertFailed("file.cpp", "x", 1, "m", nullptr);
    EXPECT_EQ(3, gHookCalls);
}

TEST_F(VAssertTest, IgnoreAllSilencesTheAssertion)
{
    setenv("V_ASSERT_ON", "1", 1);
    bool lIgnore = false;
    gHookAnswer = kVAssertIgnoreAll;
    // The first call reaches the hook, whose answer sets lIgnore; the second finds it set and
    // skips the hook, so the count stays at 1.
    VAssertFailed("f", "t", 1, "m", &lIgnore);
    EXPECT_TRUE(lIgnore);
    VAssertFailed("f", "t", 1, "m", &lIgnore);
    EXPECT_EQ(1, gHookCalls);

    // Other answers keep reporting.
    bool lOther = false;
    gHookAnswer = 2;
    // Silence belongs to the switch passed in, not to the whole process: with lOther both calls
    // report, taking the count from 1 to 3.
    VAssertFailed("f", "t", 1, "m", &lOther);
    VAssertFailed("f", "t", 1, "m", &lOther);
    EXPECT_FALSE(lOther);
    EXPECT_EQ(3, gHookCalls);
}

TEST_F(VAssertTest, MacroReportsFailedConditions)
{
    setenv("V_ASSERT_ON", "1", 1);
    V_ASSERT(2 + 2 == 4);
    EXPECT_EQ(0, gHookCalls);

    FailingCheck();
    ASSERT_EQ(1, gHookCalls);
    // The macro hands on the condition's source text, so rewording the check in FailingCheck
    // breaks this comparison.
    EXPECT_EQ("1 + 1 == 3", gLastCall.text);
    EXPECT_NE(std::string::npos, gLastCall.file.find("VAssertTest.cpp"));

    V_ASSERT_MSG(false, "explained");
    ASSERT_EQ(2, gHookCalls);
    EXPECT_EQ("explained", gLastCall.message);
}

TEST(VTraceFnc, PrintsToStandardOutput)
{
    testing::internal::CaptureStdout();
    int lResult = VTraceFnc("%s=%d\n", "n", 42);
    std::string lOutput = testing::internal::GetCapturedStdout();
    EXPECT_EQ("n=42\n", lOutput);
    // The result is the number of characters printed: four for "n=42" plus the newline.
    EXPECT_EQ(5, lResult);
    ShowLastError("ignored");
}
