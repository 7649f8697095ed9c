#pragma once

#include "vqmtio/motion/common/VQmtReaderTextMotion.h"

class VQmtFileAcclaimAmc;
class VQmtScene;

// Reads an Acclaim AMC motion file onto a skeleton and merges the motion
// into the skeleton's nodes as a new take named after the file. The
// skeleton is, in this order: the one an ASF read left in the same reader
// options; the ASF file the option "ASF FILE" names; the ASF file of the
// same name beside the AMC file; the ASF file of a skeleton an earlier ASF
// import put in the scene (its reference node keeps the file's path in the
// property "ASF FILE"). Without any, the read fails with "Stream options
// not set" and a reason that says so. A read that fails adds nothing to
// the scene.
class VQmtReaderAcclaimAmc : public VQmtReaderTextMotion
{
public:
    // The string option of GetReadOptions that names the ASF file.
    static constexpr const char* kAsfFileOption = "ASF FILE";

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
    // Puts a skeleton into options from the first ASF file found as the
    // class comment says; false with the error set when there is none or it
    // cannot be read.
    bool FindSkeleton(VQmtScene& scene, VQmtStreamOptionsMotionReader& options);

    // The full path of the ASF file FindSkeleton read, "" when none was.
    VString mSkeletonFile;
};
