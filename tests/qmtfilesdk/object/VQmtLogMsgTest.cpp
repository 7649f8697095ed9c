/*
 * Checks log messages from their creation to the sinks that write them. The first tests build
 * messages with the factories and look at formatting, translation, stored values and the prefixes
 * that exist only while a manager does. The later ones send messages through an emitter to a file,
 * the console and a callback, then compare the output with the time stamps removed. Tests that
 * expect prefixes such as WARNING in their output therefore create a manager first.
 */
#include "base/diagnostics/VQmtLogCallback.h"
#include "base/diagnostics/VQmtLogConsole.h"
#include "base/diagnostics/VQmtLogFile.h"
#include "base/diagnostics/VQmtLogMsg.h"
#include "base/diagnostics/VQmtMessageEmitter.h"
#include "base/files/VQmtLocalization.h"
#include "base/files/VQmtLocalizationManager.h"
#include "base/core/VError.h"
#include "object/VQmtSdkManager.h"

#include "../base/diagnostics/DiagnosticsTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct ManagerDeleter
{
    void operator()(VQmtSdkManager* manager) const { manager->Destroy(); }
};
typedef std::unique_ptr<VQmtSdkManager, ManagerDeleter> ManagerPtr;

// Messages are released through Destroy, so the unique_ptr needs this deleter in place of delete.
struct MsgDeleter
{
    void operator()(VQmtMessage* message) const { message->Destroy(); }
};
typedef std::unique_ptr<VQmtLogMsg, MsgDeleter> LogMsgPtr;

// The lines of a log file, each split after its time stamp.
std::vector<std::string> LinesAfterStamp(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a line feed still counts, and setting start past the end finishes
        // the loop.
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        // A stamp of 19 characters and ": " make 21. The size is tested first because compare and
        // substr throw when the start lies beyond the end of the line.
        EXPECT_TRUE(line.size() >= 21 && IsTimeStampText(line.substr(0, 19)) && line.compare(19, 2, ": ") == 0) << line;
        // A line that is too short is kept whole, so a bad log shows up as a failed comparison and
        // not as an exception.
        lines.push_back(line.size() >= 21 ? line.substr(21) : line);
        start = end + 1;
    }
    return lines;
}

} // namespace

TEST(VQmtLogMsg, FormatReplacesPlaceholdersWithinCapacity)
{
    struct Case
    {
        const char* raw;
        // The capacity includes the terminator: with 4, "abc" fits exactly and succeeds, while
        // "abcd" is cut to "abc" and returns false.
        int size;
        const char* expected;
        bool result;
    };
    // A placeholder without a value or a closing brace stays as written, and a backslash
    // disappears only in front of a brace. Capacity applies to the replaced text: "x{object}"
    // becomes "xcube", of which 4 bytes hold "xcu".
    const Case cases[] = {
        {"Copy of {object} failed", 64, "Copy of cube failed", true},
        {"Missing {other} value", 64, "Missing {other} value", true},
        {"Escaped \\{object} here", 64, "Escaped {object} here", true},
        {"Back\\slash {object", 64, "Back\\slash {object", true},
        {"{}", 64, "{}", true},
        {"abcde", 4, "abc", false},
        {"abc", 4, "abc", true},
        {"abcd", 4, "abc", false},
        {"x{object}", 4, "xcu", false},
        {"x{other}", 5, "x{ot", false},
        {"100% {object}", 64, "100% cube", true},
    };
    for (const Case& c : cases) {
        LogMsgPtr message(VQmtLogMsg::CreateErrorLogMsg(c.raw, nullptr));
        message->Add("object", "cube");
        char buffer[64];
        // Filled with a visible character, so a missing terminator would show in the string
        // comparison.
        memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(message->Format(buffer, c.size, nullptr), c.result) << c.raw;
        EXPECT_STREQ(buffer, c.expected) << c.raw;
    }

    LogMsgPtr empty(VQmtLogMsg::CreateInfoLogMsg("", nullptr));
    // Preset text proves that a refused Format leaves the buffer alone, whether the message is
    // empty or the size is 0.
    char buffer[8] = "intact";
    EXPECT_FALSE(empty->Format(buffer, sizeof buffer, nullptr));
    EXPECT_STREQ(buffer, "intact");
    LogMsgPtr plain(VQmtLogMsg::CreateInfoLogMsg("text", nullptr));
    EXPECT_FALSE(plain->Format(nullptr, 8, nullptr));
    EXPECT_FALSE(plain->Format(buffer, 0, nullptr));
    EXPECT_STREQ(buffer, "intact");
}

TEST(VQmtLogMsg, FormatTranslatesByIdThenByRawText)
{
    VQmtLocalization french("fr");
    french.AddLocalizedMessage("MSG_COPY", "Copy of {object} failed", "La copie de {object} a échoué");
    // An entry without an id is found by its raw text. The entry for "cube" shows that inserted
    // values are translated too, not just the sentence.
    french.AddLocalizedMessage(nullptr, "Done", "Fini");
    french.AddLocalizedMessage(nullptr, "cube", "cube-fr");

    char buffer[128];
    LogMsgPtr byId(VQmtLogMsg::CreateErrorLogMsg("Copy of {object} failed", "MSG_COPY"));
    byId->Add("object", "cube");
    EXPECT_TRUE(byId->Format(buffer, sizeof buffer, &french));
    EXPECT_STREQ(buffer, "La copie de cube-fr a échoué");

    // The id is unknown to the table, so the lookup falls back to the raw text "Done".
    LogMsgPtr byText(VQmtLogMsg::CreateWarningLogMsg("Done", "UNKNOWN_ID"));
    EXPECT_TRUE(byText->Format(buffer, sizeof buffer, &french));
    EXPECT_STREQ(buffer, "Fini");

    // With neither an id nor a matching text, the raw text is used as it is.
    LogMsgPtr untranslated(VQmtLogMsg::CreateWarningLogMsg("Other", nullptr));
    EXPECT_TRUE(untranslated->Format(buffer, sizeof buffer, &french));
    EXPECT_STREQ(buffer, "Other");
}

TEST(VQmtLogMsg, FactoriesStoreTheirValues)
{
    LogMsgPtr progress(VQmtLogMsg::CreateProgressLogMsg("Reading", 0.5, "ID"));
    double value = 0;
    VString text;
    EXPECT_TRUE(progress->IsClass("Progress"));
    EXPECT_TRUE(progress->Get(VString("progress"), value));
    EXPECT_DOUBLE_EQ(value, 0.5);
    EXPECT_TRUE(progress->Get(VString(VQmtLogMsg::sIDName), text));
    EXPECT_STREQ(text, "ID");

    LogMsgPtr begin(VQmtLogMsg::CreateBeginOperationLogMsg("Op", nullptr, 0.25, 0.75));
    EXPECT_TRUE(begin->Get(VString("initial_completeness"), value));
    // The last argument, 0.75, is the initial completeness, not the 0.25 before it.
    EXPECT_DOUBLE_EQ(value, 0.75);
    // A null id is stored as an empty string, so Get still succeeds.
    EXPECT_TRUE(begin->Get(VString(VQmtLogMsg::sIDName), text));
    EXPECT_STREQ(text, "");

    LogMsgPtr plugin(VQmtLogMsg::CreatePluginErrorLogMsg("Bad", 42, nullptr));
    int code = 0;
    EXPECT_TRUE(plugin->Get(VString(VQmtLogMsg::sMessageCode), code));
    EXPECT_EQ(code, 42);
    EXPECT_TRUE(plugin->IsClass("VQmtLogMsg:PluginError"));

    const char* table[] = {"first", "second"};
    VError error(const_cast<char**>(table), 2);
    // The id is an index into the table, so 1 selects "second", which becomes the raw text of the
    // message.
    error.SetLastErrorID(1);
    LogMsgPtr fromError(VQmtLogMsg::CreateErrorLogMsg(error, nullptr));
    EXPECT_TRUE(fromError->Get(VString(VQmtLogMsg::sRawMessageName), text));
    EXPECT_STREQ(text, "second");
    EXPECT_STREQ(fromError->GetClassName(), "VQmtLogMsg");
}

TEST(VQmtLogMsg, PrefixesFollowRegistration)
{
    // Both messages are created before there is a manager, which shows that the prefix is looked
    // up when it is asked for and not stored at creation.
    LogMsgPtr warning(VQmtLogMsg::CreateWarningLogMsg("Done", nullptr));
    LogMsgPtr plugin(VQmtLogMsg::CreatePluginErrorLogMsg("x", 1, nullptr));
    {
        ManagerPtr manager(VQmtSdkManager::Create());
        EXPECT_STREQ(warning->GetMessagePrefix(), "WARNING");
        // No prefix is registered for this class yet, so it gets the general "LOG", and it returns
        // to that after unregistering.
        EXPECT_STREQ(plugin->GetMessagePrefix(), "LOG");
        VQmtLogMsg::RegisterMessagePrefix("VQmtLogMsg:PluginError", "PLUGIN");
        EXPECT_STREQ(plugin->GetMessagePrefix(), "PLUGIN");
        VQmtLogMsg::UnregisterMessagePrefix("VQmtLogMsg:PluginError");
        // Unregistering an unknown class changes nothing.
        VQmtLogMsg::UnregisterMessagePrefix("never registered");
        EXPECT_STREQ(plugin->GetMessagePrefix(), "LOG");
    }
    // The last manager's release removes the prefixes again.
    EXPECT_STREQ(warning->GetMessagePrefix(), "LOG");
}

TEST(VQmtLogFile, WritesOneLinePerLogMessage)
{
    ManagerPtr manager(VQmtSdkManager::Create());
    DiagScratchDir dir;
    const std::string path = dir / "log.txt";

    VQmtMessageEmitter emitter;
    VQmtLogFile sink("file");
    sink.SetFile(path.c_str(), false);
    ASSERT_TRUE(sink.IsOpen());
    EXPECT_STREQ(sink.GetPath(), path.c_str());
    emitter.AddListener(sink);

    emitter.LogMessage(VQmtLogMsg::CreateWarningLogMsg("Done", nullptr));
    // The percent signs must come out unchanged: message text is never used as a printf format.
    emitter.LogMessage(VQmtLogMsg::CreateInfoLogMsg("100% of %s %d", nullptr));
    emitter.LogMessage(VQmtLogMsg::CreatePluginErrorLogMsg("plug-in", 3, nullptr));
    // A plain VQmtMessage is not a log message and leaves no line, and neither does null. Seven
    // calls therefore give five lines, the last with an empty text after its prefix.
    emitter.LogMessage(VQmtMessage::Create("VQmtMessage"));
    emitter.LogMessage(VQmtMessage::Create("VQmtLogMsg:Debug")); // a log class, not a log object
    emitter.LogMessage(nullptr);
    emitter.LogMessage(VQmtLogMsg::CreateErrorLogMsg("", nullptr));

    EXPECT_EQ(LinesAfterStamp(ReadText(path)),
              (std::vector<std::string>{"WARNING: Done", "INFO: 100% of %s %d", "LOG: plug-in", "DEBUG: ", "ERROR: "}));

    // Appending keeps what is there; truncating starts again.
    sink.SetFile(path.c_str(), false);
    emitter.LogMessage(VQmtLogMsg::CreateWarningLogMsg("Again", nullptr));
    // The five lines from before plus the new one.
    EXPECT_EQ(LinesAfterStamp(ReadText(path)).size(), 6u);
    sink.SetFile(path.c_str(), true);
    emitter.LogMessage(VQmtLogMsg::CreateWarningLogMsg("Fresh", nullptr));
    EXPECT_EQ(LinesAfterStamp(ReadText(path)), std::vector<std::string>{"WARNING: Fresh"});

    sink.CloseFile();
    EXPECT_FALSE(sink.IsOpen());
    emitter.LogMessage(VQmtLogMsg::CreateWarningLogMsg("Closed", nullptr));
    EXPECT_EQ(LinesAfterStamp(ReadText(path)).size(), 1u);
    emitter.RemoveListener(sink);
}

TEST(VQmtLogFile, RefusesLinksAndSpecialFiles)
{
    DiagScratchDir dir;
    const std::string target = dir / "target.txt";
    const std::string link = dir / "link.txt";
    const std::string fifo = dir / "fifo";
    FILE* file = fopen(target.c_str(), "w");
    ASSERT_NE(file, nullptr);
    fputs("original\n", file);
    fclose(file);
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    // Opening a FIFO for writing normally blocks until there is a reader, so a sink that simply
    // opened it would hang this test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    VQmtLogFile sink("file");
    // A symbolic link, a FIFO, a folder and a path whose folder does not exist, each tried for
    // appending and for truncating.
    for (const std::string& path : {link, fifo, dir.Path(), dir / "missing-folder/log.txt"}) {
        for (bool truncate : {false, true}) {
            sink.SetFile(path.c_str(), truncate);
            EXPECT_FALSE(sink.IsOpen()) << path;
            // A sink without an open file has to accept a call and do nothing.
            sink.ReceiveLogMessage(nullptr);
        }
    }
    // Truncating through the link would have emptied this file.
    EXPECT_EQ(ReadText(target), "original\n");

    const std::string created = dir / "new.txt";
    sink.SetFile(created.c_str(), false);
    ASSERT_TRUE(sink.IsOpen());
    struct stat status;
    ASSERT_EQ(stat(created.c_str(), &status), 0);
    // The mask covers the permission bits of group and others: a new log is open to its owner
    // only.
    EXPECT_EQ(status.st_mode & 0077, 0u);
}

TEST(VQmtLogConsoleAndCallback, ConsoleWritesLinesAndCallbackSeesEverything)
{
    ManagerPtr manager(VQmtSdkManager::Create());
    VQmtMessageEmitter emitter;
    VQmtLogConsole console("console");
    VQmtLogCallback callback("callback");
    std::vector<std::string> seen;
    // A lambda without captures can serve as a plain function pointer, so the vector travels
    // through the data argument.
    callback.SetCallback(
        [](VQmtMessage* message, void* data) {
            auto* names = static_cast<std::vector<std::string>*>(data);
            // The callback also gets the null message, so the pointer is tested before it is used.
            names->push_back(message == nullptr ? "null" : static_cast<const char*>(message->GetClassName()));
        },
        &seen);
    emitter.AddListener(console);
    emitter.AddListener(callback);

    testing::internal::CaptureStderr();
    // The message has no value for x, so the braces appear in the output.
    emitter.LogMessage(VQmtLogMsg::CreateFatalLogMsg("Stop {x}", nullptr));
    emitter.LogMessage(VQmtMessage::Create("VQmtMessage"));
    emitter.LogMessage(nullptr);
    const std::string text = testing::internal::GetCapturedStderr();
    // The console writes only the log message, while the callback below sees all three calls in
    // order.
    EXPECT_EQ(LinesAfterStamp(text), std::vector<std::string>{"FATAL: Stop {x}"});
    EXPECT_EQ(seen, (std::vector<std::string>{"VQmtLogMsg", "VQmtMessage", "null"}));

    EXPECT_STREQ(VQmtLogBase::GetLocalizationManager()->GetLocalizationBaseNamePrefix(), "QMTLOG");
    // Repeated calls return the same manager, not a new one each time.
    EXPECT_EQ(VQmtLogBase::GetLocalizationManager(), VQmtLogBase::GetLocalizationManager());
}
