#pragma once

#include "vqmtio/VQmtFileSummaryInfo.h"
#include "vqmtio/VQmtStreamOptions.h"

// The options of the native scene writers (every QMT file version), with the take descriptions and scene information of the file's summary
// (owned: a deep copy gets copies of them).
class VQmtStreamOptionsQmtWriter : public VQmtStreamOptions
{
    QMT_OBJECT_DECLARE(VQmtStreamOptionsQmtWriter, VQmtStreamOptions)

public:
    // Forgets the summary, then every boolean option on but the
    // password, template, embedded switches; compression level 1 from 1024 bytes.
    void Reset() override;

    VQmtFileSummaryInfo& GetSummaryInfo() { return mSummaryInfo; }
    const VQmtFileSummaryInfo& GetSummaryInfo() const { return mSummaryInfo; }

protected:
    VQmtStreamOptionsQmtWriter(VQmtSdkManager& manager, const char* name);
    ~VQmtStreamOptionsQmtWriter() override;

    OptionTable GetOptionTable() const override;

    void Destruct(bool recursive, bool dependents) override;
    void CopyMembersTo(VQmtStreamOptions& copy) const override;

private:
    VQmtFileSummaryInfo mSummaryInfo;
};

// The native writers' group of the option tree ("Export|AdvOptGrp|Qmt"):
// the file type and version the host exports, and hidden, unsaved switches.
void FillQmtWriterIOSettings(VQmtIOSettings& settings);
