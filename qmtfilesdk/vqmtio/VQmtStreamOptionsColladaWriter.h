#pragma once

#include "vqmtio/VQmtStreamOptions.h"

// The options of the Collada writer, with the frame rate at which it samples
// animation kept both as a time mode and as "FRAME RATE".
class VQmtStreamOptionsColladaWriter : public VQmtStreamOptions
{
    QMT_OBJECT_DECLARE(VQmtStreamOptionsColladaWriter, VQmtStreamOptions)

public:
    void Reset() override;
    // "Export|AdvOptGrp|Collada": Triangulate, SingleMatrix, and FrameRate
    // through SetTimeMode(0, rate).
    void CopyFromIOSettings(VQmtIOSettings& settings, const char* extension = nullptr) override;

    void SetTimeMode(VTime::ETimeMode mode, double rate);
    VTime GetFramePeriod() const;
    VTime::ETimeMode GetTimeMode() const { return mTimeMode; }

protected:
    VQmtStreamOptionsColladaWriter(VQmtSdkManager& manager, const char* name);
    ~VQmtStreamOptionsColladaWriter() override;

    OptionTable GetOptionTable() const override;
    TreeLinks GetTreeLinks() const override;

    void CopyMembersTo(VQmtStreamOptions& copy) const override;

private:
    VTime::ETimeMode mTimeMode;
};

// The Collada writer's group of the option tree ("Export|AdvOptGrp|Collada").
void FillColladaWriterIOSettings(VQmtIOSettings& settings);
