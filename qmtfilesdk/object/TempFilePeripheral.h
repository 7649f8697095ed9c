#pragma once

#include "base/containers/VArrayTemplate.h"
#include "base/containers/VSet.h"
#include "object/VQmtOffloadRecord.h"
#include "object/VQmtPeripheral.h"
#include "object/VQmtTempFileStream.h"

// Keeps unloaded content in one temporary file, one block per unload: a
// marker byte (valid or superseded) followed by what the object wrote.
// Blocks are appended and never reclaimed before Reset.
class TempFilePeripheral : public VQmtPeripheral
{
public:
    enum
    {
        kBlockValid = 0xFF,
        kBlockSuperseded = 0xFE,
    };

    TempFilePeripheral();
    ~TempFilePeripheral() override;

    TempFilePeripheral(const TempFilePeripheral&) = delete;
    TempFilePeripheral& operator=(const TempFilePeripheral&) = delete;

    // Removes the file and every record, then starts a new file.
    void Reset() override;
    bool UnloadContentOf(VQmtObject* object) override;
    bool LoadContentOf(VQmtObject* object) override;
    bool CanUnloadContentOf(VQmtObject* object) override;
    bool CanLoadContentOf(VQmtObject* object) override;
    void InitializeConnectionsOf(VQmtObject* object) override;
    void UninitializeConnectionsOf(VQmtObject* object) override;

    bool ReadBlock(VQmtOffloadRecord* record, VQmtObject* object);
    bool WriteBlock(VQmtOffloadRecord* record, VQmtObject* object);
    // Marks the record's block superseded and forgets its offset.
    bool InvalidateRecord(VQmtOffloadRecord* record);

    // For inspection: the stream and the record of an object (null if none).
    VQmtTempFileStream& GetStream() { return mStream; }
    VQmtOffloadRecord* FindRecord(VQmtObject* object) const;

private:
    void Discard();
    bool WriteMarker(long offset, unsigned char marker);

    VQmtTempFileStream mStream;
    VArrayTemplate<VQmtOffloadRecord*> mRecords;
    VSet mIndex;
};
