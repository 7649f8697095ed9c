#pragma once

#include "base/core/VString.h"
#include "vqmtio/VQmtReader.h"

class VQmtScene;
class VQmtStreamOptionsMotionReader;
class VTextFile;

// The base of the skeletal text-file readers (BVH, ASF, AMC): the file
// object opened for reading and its path, the checks every read starts
// with, and the report of a corrupted file with its reason.
class VQmtReaderTextMotion : public VQmtReader
{
public:
    ~VQmtReaderTextMotion() override;

    using VQmtReader::FileOpen;
    bool FileOpen(const char* fileName) override;
    bool FileClose() override;
    bool IsFileOpen() override;

protected:
    explicit VQmtReaderTextMotion(VQmtSdkManager& manager);

    // A new file object of the format, with messages off.
    virtual VTextFile* CreateFileObject() = 0;

    // The document as a scene and the options as motion reader options,
    // checked in the reader table's order (document, scene, open file,
    // options); null with the error set when a check fails.
    VQmtStreamOptionsMotionReader* BeginRead(VQmtDocument* document, VQmtStreamOptions* options, VQmtScene*& scene);
    // Error "File is corrupted", with the reason when there is one; false.
    bool Corrupted(const VString& reason);

    VTextFile* mFileObject = nullptr;
    VString mFileName;
};
