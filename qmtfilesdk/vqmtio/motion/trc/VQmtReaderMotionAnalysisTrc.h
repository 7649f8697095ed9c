#pragma once

#include <cstdio>

#include "vqmtio/motion/common/VQmtReaderMotionBase.h"

// Reads TRC marker files into optical markers below "TRC:optical". A
// companion time-code file (the TRC file's name with the extension ".tc")
// can give the take's start time; whether it is read is governed by the
// two process-wide switches, which by default read none.
class VQmtReaderMotionAnalysisTrc : public VQmtReaderMotionBase
{
public:
    static bool smLoadTCFile;
    static bool smDoNotAskForTCFile;

    explicit VQmtReaderMotionAnalysisTrc(VQmtSdkManager& manager);
    ~VQmtReaderMotionAnalysisTrc() override;

    // Reads a time-code file: the time code "h:m:s:f", the standard
    // (SMPTE, EBU or System Clock) and the frame rate, one a line.
    static bool GetTCFileTimecode(FILE* file, VTime& time);

protected:
    IQmtFileMotionBase* CreateFileObject(const char* name) override;
    void SetReadOptions(VQmtStreamOptionsMotionReader* options) override;
    void GetTimeOffset(VQmtStreamOptionsMotionReader* options);
};
