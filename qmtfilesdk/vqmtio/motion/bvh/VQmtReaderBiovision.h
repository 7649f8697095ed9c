#pragma once

#include "vqmtio/motion/common/VQmtReaderTextMotion.h"

class VQmtFileBiovision;

// Reads BVH files into a skeleton of limb nodes, one per joint, with one
// take named after the file keyed once a frame in translation (joints with
// position channels) and rotation. The whole file is parsed before a node
// is made, so a read that fails leaves the scene as it was.
class VQmtReaderBiovision : public VQmtReaderTextMotion
{
public:
    explicit VQmtReaderBiovision(VQmtSdkManager& manager);
    VQmtStreamOptions* GetReadOptions(bool parseFileAsNeeded) override;
    bool Read(VQmtDocument* document, VQmtStreamOptions* options) override;

    // Rotation keys a read may make per byte of the file, beyond kKeySlack.
    static const long long kKeysPerByte = 16;
    static const long long kKeySlack = 1 << 20;

protected:
    VTextFile* CreateFileObject() override;

private:
    VQmtFileBiovision* File() const;
};
