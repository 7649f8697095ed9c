/*
 * Collects user-facing problems as entries keyed by id and sends them to a log file and to devices
 * supplied by overridden hooks. InitAccumulator sets up the log sink and registers the predefined
 * entries; AddDetail then unmutes an entry and appends a sequence record, and the Output methods
 * pass entries or records first to SendToExtraDevices and then to SendToLog. The entry list owns
 * the entries, while the id map and the sequence records hold plain pointers to them, so the
 * records have to go before the entries do. Output and lookup depend on mInitialized, which
 * InitAccumulator sets at its end and ClearAccumulator drops at its end.
 */
#include "base/diagnostics/VQmtUserNotification.h"

#include "base/core/QmtSdkMemory.h"
#include "base/core/VLibEnvironment.h"
#include "base/diagnostics/VQmtLogFile.h"
#include "base/diagnostics/VQmtLogMsg.h"
#include "base/diagnostics/VQmtMessageEmitter.h"
#include "base/diagnostics/VQmtUserNotificationFilteredIterator.h"
#include "base/files/TempPath.h"

#include <cstdint>

namespace {

// One row of the table that InitAccumulator feeds to AddEntry. The strings are plain literals and
// are turned into VString only when the row is registered.
struct PredefinedEntry
{
    int id;
    AccumulatorEntry::AEClass entryClass;
    const char* name;
    const char* description;
};

// The id, not the row's position, is what AddDetail looks up. Ids must differ from row to row,
// because AddEntry ignores a row whose id is already taken. The order of the rows is the order of
// the entries in GetEntryAt and in a full Output.
const PredefinedEntry kPredefinedEntries[] = {
    {0, AccumulatorEntry::eError, "BindPose - Invalid BindPose", "This object is not a BindPose."},
    {1, AccumulatorEntry::eError, "BindPose - Invalid Argument", "The pRoot pointer is NULL."},
    {2, AccumulatorEntry::eWarning, "BindPose - Incomplete BindPose [nodes parents]",
     "The following parent and/or ancestor node(s) is/are not part of the BindPose definition."},
    {3, AccumulatorEntry::eWarning, "BindPose - Incomplete BindPose [link nodes]",
     "The following Link node(s) is/are not part of the BindPose definition."},
    {4, AccumulatorEntry::eWarning, "BindPose - Incomplete BindPose [link nodes parents]",
     "The following parent and/or ancestor node of the Link(s) is/are not part of the BindPose definition."},
    {5, AccumulatorEntry::eWarning, "BindPose - Mismatched Matrices",
     "The relative matrix of the following link(s) do not match the one stored in the BindPose definition."},
    {6, AccumulatorEntry::eWarning, "Reading or writing file.",
     "While reading or writing a file the following notifications have been raised."},
};

} // namespace

// Only stores its arguments; no entry exists and nothing is logged until InitAccumulator runs. The
// manager is not owned, and InitAccumulator accepts a null one by making no log sink.
VQmtUserNotification::VQmtUserNotification(IQmtNotificationHost* manager, const VString& logFileName,
                                           const VString& header)
    : mLogFileName(logFileName), mHeader(header), mEntriesById(20), mManager(manager)
{
}

// The hooks are not called from here. A subclass that has devices to close needs ClearAccumulator
// to run before the delete, as Destroy does, because its overrides can no longer be reached from
// this destructor.
VQmtUserNotification::~VQmtUserNotification()
{
    // A notification deleted without ClearAccumulator must not leave its sink
    // registered with the emitter.
    DetachLogSink();
    // Records point at entries, so they are removed while the entries still exist.
    ResetSequence();
    DeleteEntries();
}

// Makes at most one notification per host: the host's slot is asked first and filled last. The
// object made is of this base class, so the hooks that InitAccumulator calls are the default ones
// below. The host's slot keeps the pointer until Destroy deletes the object.
VQmtUserNotification* VQmtUserNotification::Create(IQmtNotificationHost* manager, const VString& logFileName,
                                                   const VString& header)
{
    if (manager == nullptr) {
        return nullptr;
    }
    if (VQmtUserNotification* existing = manager->GetUserNotification()) {
        return existing;
    }
    VQmtUserNotification* notification = new VQmtUserNotification(manager, logFileName, header);
    // Initialised before the host gets it, so whoever fetches it from the host finds the
    // predefined entries registered.
    notification->InitAccumulator();
    manager->SetUserNotification(notification);
    return notification;
}

// Does nothing for a null host or an empty slot, so it can be called again after the notification
// is gone.
void VQmtUserNotification::Destroy(IQmtNotificationHost* manager)
{
    if (manager == nullptr) {
        return;
    }
    VQmtUserNotification* notification = manager->GetUserNotification();
    if (notification == nullptr) {
        return;
    }
    // Clearing comes before the delete so that overridden hooks such as CloseExtraDevices still
    // run on a complete object.
    notification->ClearAccumulator();
    delete notification;
    // Without emptying the slot, the next Create would return the deleted object.
    manager->SetUserNotification(nullptr);
}

// Takes the sink off the emitter before deleting it, so the emitter is not left with a pointer to
// a dead listener. Both pointers end up null, which makes repeated calls harmless and makes
// SendToLog return early.
void VQmtUserNotification::DetachLogSink()
{
    if (mLogSink != nullptr) {
        if (mEmitter != nullptr) {
            mEmitter->RemoveListener(*mLogSink);
        }
        delete mLogSink;
    }
    mLogSink = nullptr;
    mEmitter = nullptr;
}

// Both containers hold the same pointers, so entries are deleted through mEntries alone and the id
// map is merely emptied.
void VQmtUserNotification::DeleteEntries()
{
    for (int i = 0; i < mEntries.GetCount(); ++i) {
        delete mEntries.GetAt(i);
    }
    mEntries.Clear();
    // Ids left in the map would make AddDetail and GetEntry return pointers to deleted entries.
    mEntriesById.Clear();
}

// Can be run again: the old sink, records and entries, with their details, are dropped and the
// predefined entries are registered afresh. The folder is asked for through a virtual method, so a
// subclass can choose another one.
void VQmtUserNotification::InitAccumulator()
{
    // The log goes only into the folder the notification names: a folder
    // that could not be had (none, or its copy short of memory) keeps the
    // master folder as it is and writes no log, rather than one in the
    // current folder.
    VString directory;
    GetLogFilePath(directory);
    const bool haveFolder = !directory.IsEmpty();
    if (haveFolder)
        VLib_SetMasterDirectory(directory);

    // A second initialisation replaces the sink instead of leaking it.
    DetachLogSink();
    if (haveFolder && !mLogFileName.IsEmpty() && mManager != nullptr) {
        mLogSink = new VQmtLogFile("VQmtUserNotification");
        // The two parts are joined with no separator, so the folder has to end in a slash: "/tmp/"
        // and "a.log" give "/tmp/a.log".
        mLogSink->SetFile(directory + mLogFileName, false);
        mEmitter = mManager->GetMessageEmitter();
        // The sink is registered before the header is logged; the other way round, the header
        // would be missing from the file.
        mEmitter->AddListener(*mLogSink);
        mEmitter->LogMessage(VQmtLogMsg::CreateInfoLogMsg(mHeader, nullptr));
    }

    // Records first, then the entries they point at.
    ResetSequence();
    ResetAccumulator();
    for (const PredefinedEntry& entry : kPredefinedEntries) {
        AddEntry(entry.id, VString(entry.name), VString(entry.description), entry.entryClass);
    }
    // The hooks run once the predefined entries are in place, so an override can add its own with
    // AddEntry, which does not test mInitialized. An id from the table is already taken by then.
    AccumulatorInit();
    OpenExtraDevices();
    // Set last, so during a first initialisation the hooks still see GetEntry return null and
    // Output return false.
    mInitialized = true;
}

// Undoes InitAccumulator. A second call returns at once, because the flag is dropped at the end of
// the first.
void VQmtUserNotification::ClearAccumulator()
{
    if (!mInitialized) {
        return;
    }
    // The devices are closed while the entries, the records and the log sink still exist, so an
    // override can still send what was collected.
    CloseExtraDevices();
    AccumulatorClear();
    ResetSequence();
    ResetAccumulator();
    DetachLogSink();
    PostTerminate();
    mInitialized = false;
}

// Removes the predefined entries too; AddDetail returns -1 for their ids until they are registered
// again. Call ResetSequence first, as both callers here do, because records keep pointers to the
// entries.
void VQmtUserNotification::ResetAccumulator()
{
    DeleteEntries();
}

// Forgets only the order in which details came. The entries keep their details and stay unmuted.
void VQmtUserNotification::ResetSequence()
{
    for (int i = 0; i < mSequence.GetCount(); ++i) {
        delete mSequence.GetAt(i);
    }
    mSequence.Clear();
}

// Keeps the entry list and the id map in step: an entry is either in both or in neither. A taken
// id keeps its first name, description and class.
int VQmtUserNotification::AddEntry(int id, const VString& name, const VString& description,
                                   AccumulatorEntry::AEClass entryClass)
{
    // A negative id is handed back unchanged and nothing is stored; AddDetail refuses such an id
    // later.
    if (id < 0) {
        return id;
    }
    int index = -1;
    // The map reports a hit through index, which stays negative when the id is absent.
    mEntriesById.Get(static_cast<VSet::KeyType>(id), &index);
    if (index >= 0) {
        return id;
    }
    // An entry the lists have no room for is given back, not left in one
    // list only, and the failure counted for the run to see.
    AccumulatorEntry* entry = new AccumulatorEntry(entryClass, name, description, VString(), true);
    if (mEntries.Add(entry) < 0) {
        delete entry;
        QmtSdkNoteAllocationFailure();
        return -1;
    }
    // The map stores integers, so the pointer is cast on the way in and cast back in AddDetail and
    // GetEntry.
    if (!mEntriesById.Add(static_cast<VSet::KeyType>(id), reinterpret_cast<VSet::ValueType>(entry))) {
        // The entry was appended just above, so removing the last element undoes exactly that
        // step.
        mEntries.RemoveLast();
        delete entry;
        QmtSdkNoteAllocationFailure();
        return -1;
    }
    return id;
}

// Example for one entry without details: "A" gives detail index 0, "B" gives 1, and a second "A"
// adds no detail and gives a record with index -1. All three calls append a record, so the
// sequence grows by three while the entry has two details.
int VQmtUserNotification::AddDetail(int id, VString text)
{
    if (id < 0) {
        return -1;
    }
    int index = -1;
    const VSet::ValueType value = mEntriesById.Get(static_cast<VSet::KeyType>(id), &index);
    if (index < 0 || value == 0) {
        return -1;
    }
    AccumulatorEntry* entry = reinterpret_cast<AccumulatorEntry*>(value);
    // Happens before the text is looked at, so an empty text also makes the entry take part in
    // output.
    entry->Mute(false);

    // A detail or a record the lists have no room for is given back, and
    // the failure counted for the run to see.
    int detailIndex = -1;
    if (!text.IsEmpty()) {
        if (entry->FindDetail(text) < 0) {
            VString* detail = new VString(text);
            detailIndex = entry->GetDetails().Add(detail);
            if (detailIndex < 0) {
                delete detail;
                QmtSdkNoteAllocationFailure();
            }
        }
    }

    // An index of -1 remains for an empty text, a repeated text or a detail that could not be
    // stored. When such a record is sent, -1 selects the whole entry.
    AESequence* record = new AESequence{entry, detailIndex};
    const int sequenceIndex = mSequence.Add(record);
    if (sequenceIndex < 0) {
        delete record;
        QmtSdkNoteAllocationFailure();
    }
    return sequenceIndex;
}

// Raises the problem without naming an object: the entry is unmuted and gets a record with detail
// index -1.
int VQmtUserNotification::AddDetail(int id)
{
    return AddDetail(id, VString());
}

// Gives -1 before initialisation, which differs from an empty list's 0 and still lets a counting
// loop from 0 run no rounds.
int VQmtUserNotification::GetNbEntries() const
{
    return mInitialized ? mEntries.GetCount() : -1;
}

// Looks up by id, whereas GetEntryAt takes a position in order of addition. The notification keeps
// ownership, and the pointer ends with the next reset.
AccumulatorEntry* VQmtUserNotification::GetEntry(int id) const
{
    if (!mInitialized || id < 0) {
        return nullptr;
    }
    int index = -1;
    const VSet::ValueType value = mEntriesById.Get(static_cast<VSet::KeyType>(id), &index);
    return index >= 0 ? reinterpret_cast<AccumulatorEntry*>(value) : nullptr;
}

AccumulatorEntry* VQmtUserNotification::GetEntryAt(int index) const
{
    if (!mInitialized || index < 0 || index >= mEntries.GetCount()) {
        return nullptr;
    }
    return mEntries.GetAt(index);
}

int VQmtUserNotification::GetNbDetails() const
{
    return mInitialized ? mSequence.GetCount() : -1;
}

// The result -1 is valid and means a record without a detail of its own, which is why a bad index
// is reported as -2. In both failing cases entry is null, so testing entry tells failure from a
// real index 0.
int VQmtUserNotification::GetDetail(int index, const AccumulatorEntry*& entry) const
{
    entry = nullptr;
    if (!mInitialized) {
        return 0;
    }
    if (index < 0 || index >= mSequence.GetCount()) {
        return -2;
    }
    const AESequence* record = mSequence.GetAt(index);
    entry = record->mEntry;
    return record->mDetailIndex;
}

// Index -1 sends the whole list, and any other index sends one item. The result comes from the
// extra devices alone; logging does not affect it.
bool VQmtUserNotification::Output(OutputSource source, int index, bool extraDevicesOnly)
{
    if (!mInitialized || index < -1 || (source != eAccumulatorEntry && source != eSequencedDetails)) {
        return false;
    }
    bool result = false;
    if (source == eAccumulatorEntry) {
        if (index == -1) {
            result = SendToExtraDevices(true, mEntries);
        } else {
            // A position past the end becomes a null entry, and the device hook decides the
            // result.
            AccumulatorEntry* entry = index < mEntries.GetCount() ? mEntries.GetAt(index) : nullptr;
            result = SendToExtraDevices(true, entry, -1);
        }
    } else {
        if (index == -1) {
            result = SendToExtraDevices(true, mSequence);
        } else if (index < mSequence.GetCount()) {
            const AESequence* record = mSequence.GetAt(index);
            // An index of -1 passes this test too and sends the whole entry.
            if (record->mDetailIndex < record->mEntry->GetDetailsCount()) {
                result = SendToExtraDevices(true, record->mEntry, record->mDetailIndex);
            }
        }
    }
    if (!extraDevicesOnly) {
        SendToLog(source, index);
    }
    return result;
}

// Sends each filtered item as a whole entry. One accepted item is enough for true, whereas the
// list forms of SendToExtraDevices need all of them accepted.
bool VQmtUserNotification::Output(VQmtUserNotificationFilteredIterator& iterator, bool extraDevicesOnly)
{
    if (iterator.GetNbItems() == 0) {
        return false;
    }
    bool result = false;
    for (AccumulatorEntry* item = iterator.First(); item != nullptr; item = iterator.Next()) {
        if (SendToExtraDevices(true, item, -1)) {
            result = true;
        }
        if (!extraDevicesOnly) {
            SendToLog(item, -1);
        }
    }
    iterator.Reset();
    return result;
}

// Sends a one-off message that is never added to the lists. The entry lives on the stack, so a
// device must not keep its address after the call.
bool VQmtUserNotification::Output(const VString& name, const VString& description, AccumulatorEntry::AEClass entryClass,
                                  bool extraDevicesOnly)
{
    if (!mInitialized) {
        return false;
    }
    // Created unmuted, since SendToLog skips muted entries.
    AccumulatorEntry entry(entryClass, name, description, VString(), false);
    const bool result = SendToExtraDevices(true, &entry, -1);
    if (!extraDevicesOnly) {
        SendToLog(&entry, -1);
    }
    return result;
}

// With eSequencedDetails, the devices get one call per record of this entry, and the result stays
// false if there is none. The log gets the entry once with all its details, whichever source is
// chosen.
bool VQmtUserNotification::OutputById(AEid id, OutputSource source, bool extraDevicesOnly)
{
    if (!mInitialized || (source != eAccumulatorEntry && source != eSequencedDetails)) {
        return false;
    }
    AccumulatorEntry* entry = GetEntry(id);
    bool result = false;
    if (source == eAccumulatorEntry) {
        result = SendToExtraDevices(true, entry, -1);
    } else {
        for (int i = 0; i < mSequence.GetCount(); ++i) {
            const AESequence* record = mSequence.GetAt(i);
            if (entry != nullptr && record->mEntry == entry && record->mDetailIndex < entry->GetDetailsCount()) {
                result = SendToExtraDevices(true, entry, record->mDetailIndex);
            }
        }
    }
    if (!extraDevicesOnly) {
        SendToLog(entry, -1);
    }
    return result;
}

// Turns index into a half-open range. With 7 entries, -1 gives 0 to 7, 2 gives 2 to 3, and 9 gives
// the empty range 9 to 9, so an index past the end logs nothing.
void VQmtUserNotification::SendToLog(OutputSource source, int index)
{
    if (!mInitialized || index < -1) {
        return;
    }
    if (source == eAccumulatorEntry) {
        const int count = mEntries.GetCount();
        const int first = index == -1 ? 0 : index;
        const int last = index == -1 ? count : (index < count ? index + 1 : index);
        for (int i = first; i < last; ++i) {
            SendToLog(mEntries.GetAt(i), -1);
        }
    } else if (source == eSequencedDetails) {
        const int count = mSequence.GetCount();
        const int first = index == -1 ? 0 : index;
        const int last = index == -1 ? count : (index < count ? index + 1 : index);
        for (int i = first; i < last; ++i) {
            const AESequence* record = mSequence.GetAt(i);
            if (record->mDetailIndex < record->mEntry->GetDetailsCount()) {
                SendToLog(record->mEntry, record->mDetailIndex);
            }
        }
    }
}

// Without a log sink mEmitter is null and nothing is logged. The test for muted entries keeps
// problems that were never raised out of the log when the whole list is sent.
void VQmtUserNotification::SendToLog(const AccumulatorEntry* entry, int detail)
{
    if (!mInitialized || mEmitter == nullptr || entry == nullptr || entry->IsMuted()) {
        return;
    }
    VString text = entry->GetDescription();
    const int count = entry->GetDetailsCount();
    for (int i = 0; i < count; ++i) {
        // With description "D" and details "a" and "b", detail -1 builds "D a b", detail 1 builds
        // "D b", and a position the entry lacks leaves "D".
        if (detail == -1 || detail == i) {
            text += " ";
            text += *entry->GetDetail(i);
        }
    }
    VQmtLogMsg* message = nullptr;
    switch (entry->GetClass()) {
    case AccumulatorEntry::eWarning:
        message = VQmtLogMsg::CreateWarningLogMsg(text, nullptr);
        break;
    case AccumulatorEntry::eInformation:
        message = VQmtLogMsg::CreateInfoLogMsg(text, nullptr);
        break;
    // Any class other than warning and information is logged as an error.
    default:
        message = VQmtLogMsg::CreateErrorLogMsg(text, nullptr);
        break;
    }
    mEmitter->LogMessage(message);
}

// An empty result is the signal to InitAccumulator to leave the master folder alone and write no
// log.
void VQmtUserNotification::GetLogFilePath(VString& directory)
{
    char buffer[1024];
    if (GetTempPath(sizeof buffer, buffer, 0) > 0) {
        directory = buffer;
    } else {
        directory.Empty();
    }
}

// Called near the end of ClearAccumulator, when entries, records and sink are already gone; its
// result is not used there.
bool VQmtUserNotification::PostTerminate()
{
    return true;
}

void VQmtUserNotification::AccumulatorInit() {}

void VQmtUserNotification::AccumulatorClear() {}

void VQmtUserNotification::OpenExtraDevices() {}

// The call stands before "&& result", so a failing entry does not keep the later ones from being
// sent. An empty list counts as success.
bool VQmtUserNotification::SendToExtraDevices(bool send, VArrayTemplate<AccumulatorEntry*>& entries)
{
    if (!send) {
        return true;
    }
    bool result = true;
    for (int i = 0; i < entries.GetCount(); ++i) {
        result = SendToExtraDevices(true, entries.GetAt(i), -1) && result;
    }
    return result;
}

// Sends records in the order they were added, so an entry with several records is sent several
// times.
bool VQmtUserNotification::SendToExtraDevices(bool send, VArrayTemplate<AESequence*>& records)
{
    if (!send) {
        return true;
    }
    bool result = true;
    for (int i = 0; i < records.GetCount(); ++i) {
        const AESequence* record = records.GetAt(i);
        result = SendToExtraDevices(true, record->mEntry, record->mDetailIndex) && result;
    }
    return result;
}

// With no override nothing is sent and the answer is true, so Output reports success even when no
// device exists.
bool VQmtUserNotification::SendToExtraDevices(bool /*send*/, const AccumulatorEntry* /*entry*/, int /*detail*/)
{
    return true;
}

void VQmtUserNotification::CloseExtraDevices() {}
