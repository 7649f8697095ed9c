#pragma once

#include "base/core/VString.h"
#include "vqmtio/VQmtWriter.h"

class VQmtFileAcclaimAmc;

// Writes the animation of a scene's export root and its descendants as an
// Acclaim AMC file through the skeleton that an ASF write left in the same
// writer options: one frame per period of the options' frame rate from
// "START", each bone's values taken from its node's transform evaluated in
// the current take. Options without a skeleton fail with "Stream options
// not set". The scene is not changed; the file is written to a temporary
// file that replaces the target only when complete.
class VQmtWriterAcclaimAmc : public VQmtWriter
{
public:
    explicit VQmtWriterAcclaimAmc(VQmtSdkManager& manager);
    ~VQmtWriterAcclaimAmc() override;

    bool FileCreate(const char* fileName) override;
    bool FileClose() override;
    bool IsFileOpen() override;
    VQmtStreamOptions* GetWriteOptions() override;
    bool Write(VQmtDocument* document, VQmtStreamOptions* options) override;
    bool PreprocessScene(VQmtScene& scene) override;
    bool PostprocessScene(VQmtScene& scene) override;

    // The first frame number of a start time at a frame rate, rounded half up.
    static int FirstFrame(double startSeconds, double frameRate);

private:
    VQmtFileAcclaimAmc* mFile = nullptr;
    VString mFileName;
};
