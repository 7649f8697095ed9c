#pragma once

#include <string>

#include "base/core/VString.h"
#include "vqmtio/VQmtWriter.h"

class VQmtAsfScene;
class VQmtNode;
class VQmtStreamOptionsMotionWriter;
class VTextFile;

// The base of the skeletal text-file writers (BVH, ASF, AMC, HTR): the file
// object opened for writing (to a temporary file put in place when the
// write completes), the checks every write starts with, and the options
// every such writer makes.
class VQmtWriterTextMotion : public VQmtWriter
{
public:
    ~VQmtWriterTextMotion() override;

    bool FileCreate(const char* fileName) override;
    bool FileClose() override;
    bool IsFileOpen() override;
    // New options: "TRANSLATION", "FROM GLOBAL POSITION" and "FRAME RANGE"
    // off, "REQUIRE SINGLE ROOT NODE" and "FRAME RATE USED" on.
    VQmtStreamOptions* GetWriteOptions() override;
    bool PreprocessScene(VQmtScene& scene) override;
    bool PostprocessScene(VQmtScene& scene) override;

protected:
    explicit VQmtWriterTextMotion(VQmtSdkManager& manager);

    // A new file object of the format, with messages off.
    virtual VTextFile* CreateFileObject() = 0;

    // The skeleton's root (VMotionSkeletonRoot) and the options as motion
    // writer options, checked in the writers' order (document, scene, open
    // file, root, options); null with the error set when a check fails.
    VQmtStreamOptionsMotionWriter* BeginWrite(VQmtDocument* document, VQmtStreamOptions* options, VQmtNode*& root);
    // The ASF skeleton of the joints below root as the options ask it (the
    // AMC writer builds it when no ASF write left one in the options); null
    // with the reason when the names or the depth do not fit the format.
    VQmtAsfScene* BuildAsfSkeleton(VQmtNode* root, const VQmtStreamOptionsMotionWriter& options, std::string& reason);
    // Closes the file, putting it in place; false with the reason when it
    // was not written whole.
    bool FinishFile();

    VTextFile* mFileObject = nullptr;
    VString mFileName;
};
