#pragma once

#include "vqmtio/motion/common/VQmtWriterChannelBase.h"

// Writes MOV channel tables: a line a frame, the time in seconds with the
// digits that read back the same number, then for each collected node x, y
// and z of each channel that is on (translation, rotation in degrees,
// scaling) relative to the root, every field followed by a tab.
class VQmtWriterTidevaneMov : public VQmtWriterChannelBase
{
public:
    explicit VQmtWriterTidevaneMov(VQmtSdkManager& manager);
    ~VQmtWriterTidevaneMov() override;

    // The shortest "%.*g" text of value that reads back as value.
    static void FormatTime(double value, char* text, int size);

protected:
    VTextFile* CreateFile() override;
    void SetWriteOptions(VQmtStreamOptionsMotionWriter& options) override;
    bool CheckOptions(VQmtStreamOptionsMotionWriter& options) override;
    bool WriteNodes(const std::vector<VQmtNode*>& nodes, VQmtNode* root, VTime start, VTime period, int count,
                    VQmtStreamOptionsMotionWriter& options) override;
};
