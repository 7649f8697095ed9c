/*
 * Gives the user notification tests a manager whose notification keeps what it would send in
 * memory and logs to a scratch folder. RecordingNotification overrides the device hooks to count
 * and record their calls, and the fixture installs it in the manager before initialising its
 * accumulator. Tests then read the recorded strings directly and the log through LogLines.
 */
#pragma once

#include "base/core/VLibEnvironment.h"
#include "base/diagnostics/VQmtMessageEmitter.h"
#include "base/diagnostics/VQmtUserNotification.h"
#include "base/diagnostics/VQmtUserNotificationFilteredIterator.h"
#include "object/VQmtSdkManager.h"
#include "../base/diagnostics/DiagnosticsTestSupport.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

// A manager with a user notification whose devices and log the tests read.
namespace {

// A notification whose devices record what they receive and whose log goes
// to a scratch folder.
class RecordingNotification : public VQmtUserNotification
{
public:
    RecordingNotification(VQmtSdkManager* manager, const char* logFileName, std::string folder)
        : VQmtUserNotification(manager, VString(logFileName), VString("Import: scene.qmt")), mFolder(std::move(folder))
    {
    }

    // A muted entry gets a further "|muted", as in "Own|2|muted".
    std::vector<std::string> sent; // "name|detail" or "null|detail"
    int opened = 0;
    int closed = 0;
    bool deviceResult = true;

protected:
    void GetLogFilePath(VString& directory) override { directory = (mFolder + "/").c_str(); }
    void AccumulatorInit() override
    {
        AddEntry(8, VString("Own"), VString("Own entry."), AccumulatorEntry::eInformation);
    }
    void OpenExtraDevices() override { ++opened; }
    void CloseExtraDevices() override { ++closed; }
    bool SendToExtraDevices(bool send, const AccumulatorEntry* entry, int detail) override
    {
        // Recorded before the result is worked out, so calls with send false show up as well.
        sent.push_back((entry != nullptr ? std::string(entry->GetName()) : std::string("null")) + "|" +
                       std::to_string(detail) + (entry != nullptr && entry->IsMuted() ? "|muted" : ""));
        return send && deviceResult;
    }
    using VQmtUserNotification::SendToExtraDevices;

private:
    std::string mFolder;
};

struct ManagerDeleter
{
    void operator()(VQmtSdkManager* manager) const { manager->Destroy(); }
};

class UserNotificationTest : public ::testing::Test
{
protected:
    UserNotificationTest()
        : mManager(VQmtSdkManager::Create()),
          mNotification(new RecordingNotification(mManager.get(), "qmtlog.txt", mDir.Path()))
    {
        mManager->SetUserNotification(mNotification);
        mNotification->InitAccumulator();
    }
    // The body runs before the members are destroyed, so the manager still exists while its
    // notification is released.
    ~UserNotificationTest() override { VQmtUserNotification::Destroy(mManager.get()); }

    std::vector<std::string> LogLines() const
    {
        std::vector<std::string> lines;
        const std::string text = ReadText(mDir / "qmtlog.txt");
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            const std::string line = text.substr(start, end - start);
            // The time stamp takes 19 characters and the separator 2, so the text proper starts at
            // 21 and must not be empty.
            EXPECT_TRUE(line.size() > 21 && IsTimeStampText(line.substr(0, 19))) << line;
            lines.push_back(line.substr(21));
            start = end + 1;
        }
        return lines;
    }

    // Declared first because members are initialised in this order: the notification needs the
    // folder's path and the manager. Destruction runs backwards, so the folder goes last.
    DiagScratchDir mDir;
    std::unique_ptr<VQmtSdkManager, ManagerDeleter> mManager;
    RecordingNotification* mNotification;
};

} // namespace
