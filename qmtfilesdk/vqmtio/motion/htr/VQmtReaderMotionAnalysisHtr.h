#pragma once

#include "base/core/VString.h"
#include "vqmtio/VQmtReader.h"

class VQmtFileMotionAnalysisHtr;

// Reads HTR files into a skeleton of limb nodes, one per segment, below the
// reference node "HTR:reference", with one take named after the file keyed
// once a frame in translation, rotation and scaling, and the segments' base
// positions kept as the rest pose "<holder>_RESTPOSE", named after the node
// that holds the skeleton.
//
// The whole file, frames included, is parsed before a node is made: a read
// that fails leaves the scene as it was and says why.
class VQmtReaderMotionAnalysisHtr : public VQmtReader
{
public:
    explicit VQmtReaderMotionAnalysisHtr(VQmtSdkManager& manager);
    ~VQmtReaderMotionAnalysisHtr() override;

    using VQmtReader::FileOpen;
    bool FileOpen(const char* fileName) override;
    bool FileClose() override;
    bool IsFileOpen() override;
    VQmtStreamOptions* GetReadOptions(bool parseFileAsNeeded) override;
    bool Read(VQmtDocument* document, VQmtStreamOptions* options) override;

    // The open file object, for its switches; null when closed.
    VQmtFileMotionAnalysisHtr* GetFile() const { return mFile; }

private:
    bool Corrupted(const VString& reason);

    VQmtFileMotionAnalysisHtr* mFile = nullptr;
    VString mFileName;
};
