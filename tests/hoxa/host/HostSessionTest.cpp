/*
 * Exercises the message history and the executed script record of the one HostSession that the
 * tests share. That object outlives each test, so what a test changes has to be put back: a
 * fixture does it for the message tests, while the script test clears its own record at the start
 * and the end. The message tests take a reference from messages() once and read later reports
 * through it, so it must keep showing the live history.
 */
#include "host/HostSession.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using hoxa::HostSession;

namespace {

class HostSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HostSession::instance().setEcho(false);
        HostSession::instance().clearMessages();
    }
    void TearDown() override
    {
        // The byte test lowers both limits; without this, tests run later in the same process
        // would inherit them.
        HostSession::instance().setMessageLimits(HostSession::kMaxMessages, HostSession::kMaxMessageBytes);
        HostSession::instance().clearMessages();
        HostSession::instance().setEcho(true);
    }

    // Sums the text of every entry, the dropped note included, so a caller checking the byte limit
    // has to subtract the note.
    static size_t textBytes()
    {
        size_t bytes = 0;
        for (const auto& message : HostSession::instance().messages()) {
            bytes += message.text.size();
        }
        return bytes;
    }
};

// The history keeps the latest messages; one note at its front says how
// many older ones were dropped.
TEST_F(HostSessionTest, MessageHistoryKeepsTheLatestMessagesAndOneNote)
{
    HostSession& session = HostSession::instance();
    // With 50 reports over the limit, messages 0 to 49 go and "message 50" is the oldest kept, at
    // index 1 behind the note.
    const size_t count = HostSession::kMaxMessages + 50;
    for (size_t i = 0; i < count; ++i) {
        session.reportInfo("message " + std::to_string(i));
    }
    const auto& messages = session.messages();
    ASSERT_EQ(messages.size(), HostSession::kMaxMessages + 1);
    EXPECT_EQ(messages.front().kind, HostSession::MessageKind::Warning);
    EXPECT_EQ(messages.front().text, "50 earlier messages were dropped from the message history.");
    EXPECT_EQ(messages[1].text, "message 50");
    EXPECT_EQ(messages.back().text, "message " + std::to_string(count - 1));
    session.reportError("one more");
    ASSERT_EQ(messages.size(), HostSession::kMaxMessages + 1);
    EXPECT_EQ(messages.front().text, "51 earlier messages were dropped from the message history.");
    EXPECT_EQ(messages.back().kind, HostSession::MessageKind::Error);
    session.clearMessages();
    EXPECT_TRUE(session.messages().empty());
}

// Long messages are bounded by their bytes together; a message longer
// than the whole history keeps its start.
TEST_F(HostSessionTest, MessageHistoryIsBoundedByItsBytes)
{
    HostSession& session = HostSession::instance();
    // The count limit of 1000 is never reached here, so only the 4096 bytes decide what is
    // dropped.
    session.setMessageLimits(1000, 4096);
    for (int i = 0; i < 20; ++i) {
        session.reportWarning(std::string(1000, static_cast<char>('a' + i)));
    }
    const auto& messages = session.messages();
    // Four texts of 1000 bytes fit in 4096 and a fifth would make 5000, so 16 of the 20 go; the
    // note is the fifth entry.
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages.front().text, "16 earlier messages were dropped from the message history.");
    EXPECT_EQ(messages.back().text, std::string(1000, 't'));
    EXPECT_LE(textBytes() - messages.front().text.size(), 4096u);
    // Cut to 4096 bytes, this message fills the whole limit, so the four kept before it go too and
    // the count rises from 16 to 20.
    session.reportError(std::string(10000, 'x'));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages.front().text, "20 earlier messages were dropped from the message history.");
    EXPECT_EQ(messages.back().text, std::string(4096, 'x'));
}

} // namespace

namespace {

// The record of executed scripts gives back every text and flag as they
// were recorded, in order, long and empty texts too, and empties on clear.
TEST(HostSessionScripts, RecordGivesBackTextsAndFlagsInOrder)
{
    HostSession& session = HostSession::instance();
    session.clearExecutedScripts();
    const std::vector<HostSession::ExecutedScript> recorded = {
        {"ls -type transform", false, false, true},
        {"", true, false, false},
        {std::string(5000, 'x') + "\"quoted\"\n", false, true, true},
        {"setAttr \"a.b\" 1", true, true, false},
    };
    // 300 rounds of the 4 scripts make 1200 entries, so entry i must equal recorded[i % 4].
    for (int round = 0; round < 300; ++round)
        for (const auto& script : recorded)
            session.recordScript(script);
    const std::vector<HostSession::ExecutedScript> back = session.executedScripts();
    ASSERT_EQ(back.size(), 1200u);
    EXPECT_EQ(session.executedScriptCount(), 1200u);
    for (size_t i = 0; i < back.size(); ++i) {
        const auto& want = recorded[i % recorded.size()];
        ASSERT_EQ(back[i].text, want.text) << i;
        EXPECT_EQ(back[i].display, want.display) << i;
        EXPECT_EQ(back[i].undo, want.undo) << i;
        EXPECT_EQ(back[i].succeeded, want.succeeded) << i;
    }
    session.clearExecutedScripts();
    EXPECT_TRUE(session.executedScripts().empty());
    // Recording after a clear shows that the new entry is read back from the start, with nothing
    // of the 1200 before it.
    session.recordScript({"after", false, false, true});
    ASSERT_EQ(session.executedScripts().size(), 1u);
    EXPECT_EQ(session.executedScripts()[0].text, "after");
    session.clearExecutedScripts();
}

} // namespace
