#pragma once

#include "vqmtio/motion/VQmtReaderTextMotion.h"

class VQmtFileAcclaimAmc;
class VQmtScene;

// Reads an Acclaim AMC motion file onto the skeleton that an ASF read left
// in the same reader options, and merges the motion into the skeleton's
// nodes as a new take named after the file. Options without a skeleton
// fail with "Stream options not set". A read that fails adds nothing to the
// scene.
class VQmtReaderAcclaimAmc : public VQmtReaderTextMotion
{
public:
    explicit VQmtReaderAcclaimAmc(VQmtSdkManager& manager);
    VQmtStreamOptions* GetReadOptions(bool parseFileAsNeeded) override;
    bool Read(VQmtDocument* document, VQmtStreamOptions* options) override;

    // The file's name without folder and extension, followed by " 1",
    // " 2", ... while the scene already has a take of that name.
    VString GenerateTakeName(VQmtScene& scene, VString fileName);

protected:
    VTextFile* CreateFileObject() override;

private:
    VQmtFileAcclaimAmc* File() const;
};
