#pragma once

#include "vqmtio/VQmtFileSummaryInfo.h"
#include "vqmtio/VQmtStreamOptions.h"

// The options of the native scene readers (every QMT file version), with the take descriptions and scene information of the file's summary
// (owned: a deep copy gets copies of them).
class VQmtStreamOptionsQmtReader : public VQmtStreamOptions
{
    QMT_OBJECT_DECLARE(VQmtStreamOptionsQmtReader, VQmtStreamOptions)

public:
    // Forgets the summary, then every boolean option on but the
    // password, template and merge switches.
    void Reset() override;

    VQmtFileSummaryInfo& GetSummaryInfo() { return mSummaryInfo; }
    const VQmtFileSummaryInfo& GetSummaryInfo() const { return mSummaryInfo; }

protected:
    VQmtStreamOptionsQmtReader(VQmtSdkManager& manager, const char* name);
    ~VQmtStreamOptionsQmtReader() override;

    OptionTable GetOptionTable() const override;

    void Destruct(bool recursive, bool dependents) override;
    void CopyMembersTo(VQmtStreamOptions& copy) const override;

private:
    VQmtFileSummaryInfo mSummaryInfo;
};

// The native reader's group of the option tree
// ("Import|AdvOptGrp|FileFormat|Qmt", its entries hidden and not saved).
void FillQmtReaderIOSettings(VQmtIOSettings& settings);
