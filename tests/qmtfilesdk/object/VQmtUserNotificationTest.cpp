/*
 * Checks the user notification from its start to its clearing: it gathers details under numbered
 * entries, then sends them to devices and to a log. A detail is kept twice, in the list of its
 * entry and as a record in one sequence over all entries, and output can follow either view. Most
 * tests use the fixture's notification, which records what reaches the devices; the last ones
 * build their own manager to vary the log name and the log folder. InitAccumulator has to run
 * before entries can be used, and ClearAccumulator ends that state until the next start.
 */
#include "UserNotificationFixture.h"

TEST_F(UserNotificationTest, StartsWithPredefinedMutedEntriesAndHeader)
{
    EXPECT_EQ(mNotification->GetNbEntries(), 8);
    EXPECT_EQ(mNotification->GetNbDetails(), 0);
    EXPECT_EQ(mNotification->opened, 1);
    // Starting also points the master directory at the log folder, with a slash at the end.
    EXPECT_EQ(std::string(VLib_GetMasterDirectory()), mDir.Path() + "/");
    // GetEntry goes by id and GetEntryAt by position. The two can differ: positions end at 7 here,
    // while other tests reach an entry by the id 8.
    AccumulatorEntry* bindPose = mNotification->GetEntry(5);
    ASSERT_NE(bindPose, nullptr);
    EXPECT_STREQ(bindPose->GetName(), "BindPose - Mismatched Matrices");
    EXPECT_EQ(bindPose->GetClass(), AccumulatorEntry::eWarning);
    EXPECT_TRUE(bindPose->IsMuted());
    EXPECT_EQ(mNotification->GetEntry(0)->GetClass(), AccumulatorEntry::eError);
    EXPECT_STREQ(mNotification->GetEntryAt(6)->GetDescription(),
                 "While reading or writing a file the following notifications have been raised.");
    EXPECT_STREQ(mNotification->GetEntryAt(7)->GetName(), "Own");
    EXPECT_EQ(mNotification->GetEntry(99), nullptr);
    EXPECT_EQ(mNotification->GetEntryAt(8), nullptr);

    // The id is taken already. The call answers that id and drops the new name and text, so the
    // first entry stays.
    EXPECT_EQ(mNotification->AddEntry(5, VString("Other"), VString("x"), AccumulatorEntry::eError), 5);
    EXPECT_STREQ(mNotification->GetEntry(5)->GetName(), "BindPose - Mismatched Matrices");

    // The header goes to the log at the start, before any entry is sent.
    EXPECT_EQ(LogLines(), std::vector<std::string>{"INFO: Import: scene.qmt"});
    // The manager has a notification already, so Create returns that one and ignores the other
    // file name and header.
    EXPECT_EQ(VQmtUserNotification::Create(mManager.get(), VString("other.txt"), VString("x")), mNotification);
}

TEST_F(UserNotificationTest, LogTextJoinsDescriptionAndSelectedDetails)
{
    // These four calls make the records 0 to 3 of the sequence: two for entry 6, one without text
    // for entry 8 and one for entry 0.
    mNotification->AddDetail(6, VString("a.qmt"));
    mNotification->AddDetail(6, VString("b.qmt"));
    mNotification->AddDetail(8);
    mNotification->AddDetail(0, VString("pose"));

    // For an entry, -1 joins all its details, an index picks one, and an index past the end, such
    // as 7, leaves the description alone.
    mNotification->SendToLog(mNotification->GetEntry(6), -1);
    mNotification->SendToLog(mNotification->GetEntry(6), 1);
    mNotification->SendToLog(mNotification->GetEntry(6), 7);
    mNotification->SendToLog(mNotification->GetEntry(8), -1);
    mNotification->SendToLog(mNotification->GetEntry(4), -1); // muted: skipped
    // For the sequence the number is a record: 3 is "pose", logged with the description of entry
    // 0. There is no record 9, so that call logs nothing.
    mNotification->SendToLog(VQmtUserNotification::eSequencedDetails, 3);
    mNotification->SendToLog(VQmtUserNotification::eSequencedDetails, 9);

    const std::string reading =
        "WARNING: While reading or writing a file the following notifications have been raised.";
    // Seven calls give five lines after the header, as the muted entry and the missing record add
    // none.
    EXPECT_EQ(LogLines(),
              (std::vector<std::string>{"INFO: Import: scene.qmt", reading + " a.qmt b.qmt", reading + " b.qmt",
                                        reading, "INFO: Own entry.", "ERROR: This object is not a BindPose. pose"}));
}

// A detail is added once however many details the entry holds, and a
// detail is still found after the entry's list was changed directly.
TEST_F(UserNotificationTest, DetailsAreAddedOnceAmongManyAndAfterDirectChanges)
{
    const int count = 5000;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < count; ++i) {
            // The result is the record number, which goes on growing when a text is repeated:
            // "node2" is record 2 in the first round and 5000 + 2 = 5002 in the second.
            const int record = mNotification->AddDetail(6, VString(("node" + std::to_string(i)).c_str()));
            EXPECT_EQ(record, round * count + i);
        }
    }
    AccumulatorEntry* entry = mNotification->GetEntry(6);
    // The second round added 5000 records but not a single detail to the entry.
    ASSERT_EQ(entry->GetDetailsCount(), count);
    const AccumulatorEntry* recorded = nullptr;
    // The answer is the index of the detail within its entry. Record 9999 repeated a known text,
    // so it has no index and gives -1, but its entry is still reported.
    EXPECT_EQ(mNotification->GetDetail(count - 1, recorded), count - 1);
    EXPECT_EQ(mNotification->GetDetail(2 * count - 1, recorded), -1);
    EXPECT_EQ(recorded, entry);

    // Changed in place, removed and appended through the list itself: each
    // later AddDetail sees the list as it is.
    auto added = [&](const char* text) {
        // Answers how much the list grew: 1 if the text was added, 0 if it was found.
        const int before = entry->GetDetailsCount();
        mNotification->AddDetail(6, VString(text));
        EXPECT_GE(entry->FindDetail(VString(text)), 0) << text;
        return entry->GetDetailsCount() - before;
    };
    *entry->GetDetails().GetAt(10) = "renamed";
    // Slot 10 now reads "renamed", so "node10" is no longer in the list and is appended at index
    // 5000.
    EXPECT_EQ(added("node10"), 1);
    EXPECT_EQ(added("renamed"), 0);
    // Takes off the "node10" just appended. RemoveLast hands over the pointer, so the string has
    // to be deleted here.
    delete entry->GetDetails().RemoveLast();
    // A lookup that still remembered the removed string would answer 0 here.
    EXPECT_EQ(added("node10"), 1);
    entry->GetDetails().Add(new VString("added directly"));
    EXPECT_EQ(added("added directly"), 0);
    EXPECT_EQ(added("node4999"), 0);
    // The changes touched only slot 10 and the end of the list, so this text is still at its first
    // index, 4999.
    EXPECT_EQ(entry->FindDetail(VString("node4999")), count - 1);
    EXPECT_EQ(entry->FindDetail(VString("unknown")), -1);
}

TEST_F(UserNotificationTest, OutputFormsReachDevicesAndLog)
{
    // The same text twice: the entry gets one detail, the sequence gets two records.
    mNotification->AddDetail(6, VString("a.qmt"));
    mNotification->AddDetail(6, VString("a.qmt"));

    // A single muted entry still reaches the devices, but not the log.
    EXPECT_TRUE(mNotification->Output(VQmtUserNotification::eAccumulatorEntry, 1, false));
    // No entry has the id 20. The devices are still called, with null, and their answer is the
    // result.
    EXPECT_TRUE(mNotification->Output(VQmtUserNotification::eAccumulatorEntry, 20, true));
    // Each string holds the entry name, the detail index and, for a muted entry, the word "muted".
    EXPECT_EQ(mNotification->sent, (std::vector<std::string>{"BindPose - Invalid Argument|-1|muted", "null|-1"}));
    mNotification->sent.clear();

    // With -1 the whole sequence is sent: the first record as detail 0, the repeated one with -1
    // because it added no detail.
    EXPECT_TRUE(mNotification->Output(VQmtUserNotification::eSequencedDetails, -1, true));
    EXPECT_EQ(mNotification->sent,
              (std::vector<std::string>{"Reading or writing file.|0", "Reading or writing file.|-1"}));
    mNotification->sent.clear();

    // The records are 0 and 1, so 2 is out of range; -2 and a source outside the enumeration are
    // refused too. None of the three calls gets as far as the devices.
    EXPECT_FALSE(mNotification->Output(VQmtUserNotification::eSequencedDetails, 2, false));
    EXPECT_FALSE(mNotification->Output(VQmtUserNotification::eAccumulatorEntry, -2, false));
    EXPECT_FALSE(mNotification->Output(static_cast<VQmtUserNotification::OutputSource>(5), -1, false));
    EXPECT_TRUE(mNotification->sent.empty());

    // The list form sends every entry and combines the results.
    mNotification->deviceResult = false;
    // The devices now report failure, yet all eight entries are sent: the first failure does not
    // end the loop.
    EXPECT_FALSE(mNotification->Output(VQmtUserNotification::eAccumulatorEntry, -1, true));
    EXPECT_EQ(mNotification->sent.size(), 8u);
    mNotification->deviceResult = true;
    mNotification->sent.clear();

    // An unknown id is treated differently by source: as an entry it goes out as null and
    // succeeds, in the sequence it has no records and fails.
    EXPECT_TRUE(mNotification->OutputById(99, VQmtUserNotification::eAccumulatorEntry, false));
    EXPECT_FALSE(mNotification->OutputById(99, VQmtUserNotification::eSequencedDetails, false));
    EXPECT_TRUE(mNotification->OutputById(6, VQmtUserNotification::eSequencedDetails, false));
    EXPECT_EQ(mNotification->sent,
              (std::vector<std::string>{"null|-1", "Reading or writing file.|0", "Reading or writing file.|-1"}));
    mNotification->sent.clear();

    EXPECT_TRUE(mNotification->Output(VString("Ad hoc"), VString("Told once."), AccumulatorEntry::eError, false));
    EXPECT_EQ(mNotification->sent, std::vector<std::string>{"Ad hoc|-1"});
    // The text given directly was sent and logged without becoming an entry, so the count stays at
    // 8.
    EXPECT_EQ(mNotification->GetNbEntries(), 8);

    const std::vector<std::string> lines = LogLines();
    // The header, one line for entry 6 and the direct text. The calls whose last argument is true
    // left no line, and the two records sent by id 6 share one.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "WARNING: While reading or writing a file the following notifications have been raised. a.qmt");
    EXPECT_EQ(lines[2], "ERROR: Told once.");
}

TEST_F(UserNotificationTest, FilteredIteratorsCopyWhatPasses)
{
    mNotification->AddDetail(6, VString("a.qmt"));
    mNotification->AddDetail(6, VString("b.qmt"));
    mNotification->AddDetail(0, VString("pose"));
    mNotification->AddDetail(8);

    // The final true leaves the details out of the copies, so the item has none although entry 6
    // has two. Entry 5 is a warning as well, but it is muted and does not pass.
    VQmtUserNotificationFilteredIterator warnings(*mNotification, AccumulatorEntry::eWarning,
                                                  VQmtUserNotification::eAccumulatorEntry, true);
    ASSERT_EQ(warnings.GetNbItems(), 1);
    EXPECT_EQ(warnings.Next(), nullptr); // First must come first
    AccumulatorEntry* first = warnings.First();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetDetailsCount(), 0);
    // Both calls leave the position just past the end. If the second one moved it further,
    // Previous would not come back to the item.
    EXPECT_EQ(warnings.Next(), nullptr);
    EXPECT_EQ(warnings.Next(), nullptr);
    EXPECT_EQ(warnings.Previous(), first); // from past the end
    EXPECT_EQ(warnings.Previous(), nullptr);
    EXPECT_EQ(warnings.Next(), nullptr); // the iterator is reset

    VQmtUserNotificationFilteredIterator records(
        *mNotification, AccumulatorEntry::eWarning | AccumulatorEntry::eInformation | AccumulatorEntry::eError,
        VQmtUserNotification::eSequencedDetails, false);
    // One item for each record, in the order of the AddDetail calls. The record of entry 8 has no
    // text, so its item has no detail and is written as "-" below.
    ASSERT_EQ(records.GetNbItems(), 4);
    std::vector<std::string> details;
    for (AccumulatorEntry* item = records.First(); item != nullptr; item = records.Next()) {
        EXPECT_LE(item->GetDetailsCount(), 1);
        details.push_back(item->GetDetailsCount() == 1 ? std::string(*item->GetDetail(0)) : std::string("-"));
    }
    EXPECT_EQ(details, (std::vector<std::string>{"a.qmt", "b.qmt", "pose", "-"}));

    // Copies survive changes of the notification.
    mNotification->ClearAccumulator();
    EXPECT_EQ(records.GetNbItems(), 4);
    EXPECT_STREQ(*records.First()->GetDetail(0), "a.qmt");

    // Built on a cleared notification the iterator is merely empty: it can be asked as usual, and
    // sending it answers false.
    VQmtUserNotificationFilteredIterator none(*mNotification, 7, VQmtUserNotification::eAccumulatorEntry, false);
    EXPECT_EQ(none.GetNbItems(), 0);
    EXPECT_EQ(none.First(), nullptr);
    EXPECT_FALSE(mNotification->Output(none, false));
}

TEST_F(UserNotificationTest, OutputOfIteratorSendsAndLogsEachItem)
{
    mNotification->AddDetail(6, VString("a.qmt"));
    VQmtUserNotificationFilteredIterator all(*mNotification, 7, VQmtUserNotification::eAccumulatorEntry, false);
    // Only the entry that was given a detail passes the filter, so one item is sent and the log
    // has one line after the header.
    EXPECT_TRUE(mNotification->Output(all, false));
    EXPECT_EQ(mNotification->sent, std::vector<std::string>{"Reading or writing file.|-1"});
    EXPECT_EQ(LogLines().size(), 2u);
    EXPECT_EQ(all.Next(), nullptr); // reset after output
}

TEST_F(UserNotificationTest, ClearReleasesEverythingAndQueriesAnswerNone)
{
    VQmtMessageEmitter* emitter = mManager->GetMessageEmitter();
    // The one listener is the log sink; clearing has to take it off the emitter.
    EXPECT_EQ(emitter->GetListenerCount(), 1);
    mNotification->AddDetail(6, VString("a.qmt"));
    mNotification->ClearAccumulator();
    EXPECT_EQ(mNotification->closed, 1);
    EXPECT_EQ(emitter->GetListenerCount(), 0);
    // -1 tells a cleared notification from a started one without details, which answers 0.
    EXPECT_EQ(mNotification->GetNbEntries(), -1);
    EXPECT_EQ(mNotification->GetNbDetails(), -1);
    EXPECT_EQ(mNotification->GetEntry(6), nullptr);
    const AccumulatorEntry* entry = nullptr;
    // GetDetail differs from the counts above and answers 0 after a clear.
    EXPECT_EQ(mNotification->GetDetail(0, entry), 0);
    EXPECT_FALSE(mNotification->Output(VQmtUserNotification::eAccumulatorEntry, -1, false));
    EXPECT_FALSE(mNotification->Output(VString("n"), VString("d"), AccumulatorEntry::eError, false));
    EXPECT_FALSE(mNotification->OutputById(6, VQmtUserNotification::eAccumulatorEntry, false));
    // A second clear finds nothing to release, so the closing step does not run again.
    mNotification->ClearAccumulator();
    EXPECT_EQ(mNotification->closed, 1);

    mNotification->InitAccumulator(); // may start again
    EXPECT_EQ(mNotification->GetNbEntries(), 8);
    // The new start puts a log sink back on the emitter, and the eight entries are there again.
    EXPECT_EQ(emitter->GetListenerCount(), 1);
}

TEST(VQmtUserNotification, WithoutLogFileNameThereIsNoSink)
{
    DiagScratchDir dir;
    std::unique_ptr<VQmtSdkManager, ManagerDeleter> manager(VQmtSdkManager::Create());
    RecordingNotification* notification = new RecordingNotification(manager.get(), "", dir.Path());
    manager->SetUserNotification(notification);
    // A separate step after construction, since a base class constructor cannot reach the
    // overrides of a derived class.
    notification->InitAccumulator();
    EXPECT_EQ(notification->GetNbEntries(), 8);
    EXPECT_EQ(notification->opened, 1);
    // An empty file name means no sink, but the entries and the opening step above are there as
    // usual.
    EXPECT_EQ(manager->GetMessageEmitter()->GetListenerCount(), 0);
    notification->AddDetail(6, VString("x"));
    // Output succeeds without a log, as the devices are still served.
    EXPECT_TRUE(notification->Output(VQmtUserNotification::eAccumulatorEntry, 6, false));
    VQmtUserNotification::Destroy(manager.get());
    EXPECT_EQ(manager->GetUserNotification(), nullptr);
    // Nothing is installed any more, so the second Destroy has nothing to do.
    VQmtUserNotification::Destroy(manager.get());
}

TEST(VQmtUserNotification, CreateInstallsOneNotificationPerManager)
{
    DiagScratchDir dir;
    const char* saved = getenv("TMPDIR");
    // Copied, because the text that getenv points to may change with the setenv below.
    const std::string previous = saved != nullptr ? saved : "";
    // Create offers no way to name a folder; this variable leads the log into the scratch folder,
    // where it is read at the end.
    setenv("TMPDIR", dir.Path().c_str(), 1);
    {
        // The block ends the manager before the variable is restored and the file is read.
        std::unique_ptr<VQmtSdkManager, ManagerDeleter> manager(VQmtSdkManager::Create());
        EXPECT_EQ(VQmtUserNotification::Create(nullptr, VString("log.txt"), VString("h")), nullptr);
        VQmtUserNotification* first =
            VQmtUserNotification::Create(manager.get(), VString("log.txt"), VString("Export: a"));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(manager->GetUserNotification(), first);
        EXPECT_EQ(VQmtUserNotification::Create(manager.get(), VString("x.txt"), VString("y")), first);
        // One fewer than with the fixture, which adds an entry of its own.
        EXPECT_EQ(first->GetNbEntries(), 7);
        VQmtUserNotification::Destroy(manager.get());
        EXPECT_EQ(manager->GetUserNotification(), nullptr);
    }
    // A variable that was not set before has to be removed again; setting it to an empty text
    // would not be the same.
    if (saved != nullptr)
        setenv("TMPDIR", previous.c_str(), 1);
    else
        unsetenv("TMPDIR");
    const std::vector<std::string> expected{"INFO: Export: a"};
    const std::string text = ReadText(dir / "log.txt");
    // The message starts after 21 characters, which are left out of the comparison. substr throws
    // when its start lies past the end, so the length is checked first.
    ASSERT_GT(text.size(), 21u);
    EXPECT_EQ(text.substr(21), "INFO: Export: a\n");
}

namespace {

// A notification whose log folder could not be had (none, or its copy
// short of memory).
class FolderlessNotification : public VQmtUserNotification
{
public:
    explicit FolderlessNotification(VQmtSdkManager* manager)
        : VQmtUserNotification(manager, VString("qmtlog.txt"), VString("Import: scene.qmt"))
    {
    }

protected:
    // An empty directory is how the notification learns that there is no log folder.
    void GetLogFilePath(VString& directory) override { directory.Empty(); }
};

} // namespace

TEST(VQmtUserNotification, WithoutALogFolderNoLogIsWrittenAndTheMasterFolderStays)
{
    DiagScratchDir dir;
    DiagScratchDir master;
    const std::string before = VLib_GetMasterDirectory();
    // The master folder and the current folder are two different scratch folders, so a log written
    // to either can be told apart by the checks at the end.
    VLib_SetMasterDirectory((master.Path() + "/").c_str());
    // Given null, getcwd allocates the buffer itself; it is released with free below.
    char* here = getcwd(nullptr, 0);
    ASSERT_NE(here, nullptr);
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    {
        std::unique_ptr<VQmtSdkManager, ManagerDeleter> manager(VQmtSdkManager::Create());
        FolderlessNotification* notification = new FolderlessNotification(manager.get());
        manager->SetUserNotification(notification);
        notification->InitAccumulator();
        // With a log folder the start would have changed the master directory. Here it must stay.
        EXPECT_EQ(std::string(VLib_GetMasterDirectory()), master.Path() + "/");
        EXPECT_EQ(manager->GetMessageEmitter()->GetListenerCount(), 0);
        notification->AddDetail(6, VString("x"));
        // As with an empty file name, the missing log does not make the output fail.
        EXPECT_TRUE(notification->Output(VQmtUserNotification::eAccumulatorEntry, 6, false));
        VQmtUserNotification::Destroy(manager.get());
    }
    // The process must be back in its old folder before the scratch folders go out of scope.
    EXPECT_EQ(chdir(here), 0);
    std::free(here);
    VLib_SetMasterDirectory(before.c_str());
    // access gives 0 only for a file that exists. An empty folder joined with the name would have
    // led to the current folder.
    EXPECT_NE(access((dir.Path() + "/qmtlog.txt").c_str(), F_OK), 0) << "a log was written in the current folder";
    EXPECT_NE(access((master.Path() + "/qmtlog.txt").c_str(), F_OK), 0);
}
