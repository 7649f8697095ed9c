#pragma once

#include "base/containers/VArrayTemplate.h"
#include "base/containers/VSet.h"
#include "base/core/VString.h"
#include "base/diagnostics/AccumulatorEntry.h"
#include "base/diagnostics/IQmtNotificationHost.h"

class VQmtLogFile;
class VQmtMessageEmitter;
class VQmtUserNotificationFilteredIterator;

// Collects the problems that an import, an export or a check wants the user
// to see. Each kind of problem is an entry registered by id; entries start
// muted and take part in output once a detail was added. The sequence keeps
// one record per added detail, in the order they came. Output goes to a log
// file (through a file sink on the manager's emitter) and to the extra
// devices that a subclass provides.
class VQmtUserNotification
{
public:
    typedef int AEid;

    enum OutputSource
    {
        eAccumulatorEntry = 0, // the entries, in order of addition
        eSequencedDetails = 1  // the sequence records, in order of addition
    };

    struct AESequence
    {
        AccumulatorEntry* mEntry; // not owned
        int mDetailIndex;         // position in the entry's details, or -1
    };

    VQmtUserNotification(IQmtNotificationHost* manager, const VString& logFileName, const VString& header);
    virtual ~VQmtUserNotification();

    VQmtUserNotification(const VQmtUserNotification&) = delete;
    VQmtUserNotification& operator=(const VQmtUserNotification&) = delete;

    // The manager's notification, made and initialised on the first call (the
    // arguments of later calls are not used). Null for a null manager.
    static VQmtUserNotification* Create(IQmtNotificationHost* manager, const VString& logFileName,
                                        const VString& header);
    // Clears and deletes the manager's notification.
    static void Destroy(IQmtNotificationHost* manager);

    void InitAccumulator();
    void ClearAccumulator();
    void ResetAccumulator();
    void ResetSequence();

    // Registers an entry (muted) unless the id is taken; returns the id.
    int AddEntry(int id, const VString& name, const VString& description, AccumulatorEntry::AEClass entryClass);
    // Unmutes the entry, adds the text as a detail unless it is empty or
    // already there, and records it in the sequence. Returns the record's
    // position, or -1 for an unknown or negative id.
    int AddDetail(int id, VString text);
    // A named object's name (a node's) as the detail; an empty one for null.
    template <class Named, class = decltype(static_cast<const Named*>(nullptr)->GetName())>
    int AddDetail(int id, Named* object)
    {
        return AddDetail(id, VString(object != nullptr ? object->GetName() : ""));
    }
    int AddDetail(int id);

    int GetNbEntries() const;
    AccumulatorEntry* GetEntry(int id) const;
    AccumulatorEntry* GetEntryAt(int index) const;
    int GetNbDetails() const;
    // The record's detail index (entry set to its entry); 0 before
    // initialisation, -2 for an index out of range.
    int GetDetail(int index, const AccumulatorEntry*& entry) const;

    // Every form also logs what it sends unless extraDevicesOnly is set.
    bool Output(OutputSource source, int index, bool extraDevicesOnly);
    bool Output(VQmtUserNotificationFilteredIterator& iterator, bool extraDevicesOnly);
    bool Output(const VString& name, const VString& description, AccumulatorEntry::AEClass entryClass,
                bool extraDevicesOnly);
    bool OutputById(AEid id, OutputSource source, bool extraDevicesOnly);

    void SendToLog(OutputSource source, int index);
    void SendToLog(const AccumulatorEntry* entry, int detail);

    bool IsInitialized() const { return mInitialized; }

protected:
    // The folder of the log file, ending with "/" (or empty).
    virtual void GetLogFilePath(VString& directory);
    virtual bool PostTerminate();
    virtual void AccumulatorInit();
    virtual void AccumulatorClear();
    virtual void OpenExtraDevices();
    virtual bool SendToExtraDevices(bool send, VArrayTemplate<AccumulatorEntry*>& entries);
    virtual bool SendToExtraDevices(bool send, VArrayTemplate<AESequence*>& records);
    // Must accept a null entry; detail -1 means the whole entry.
    virtual bool SendToExtraDevices(bool send, const AccumulatorEntry* entry, int detail);
    virtual void CloseExtraDevices();

private:
    void DetachLogSink();
    void DeleteEntries();

    VString mLogFileName;
    VString mHeader;
    VQmtLogFile* mLogSink = nullptr;
    VQmtMessageEmitter* mEmitter = nullptr;
    bool mInitialized = false;
    VSet mEntriesById;
    VArrayTemplate<AccumulatorEntry*> mEntries;
    VArrayTemplate<AESequence*> mSequence;
    IQmtNotificationHost* mManager;
};
