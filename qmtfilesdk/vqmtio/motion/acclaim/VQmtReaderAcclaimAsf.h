#pragma once

#include "vqmtio/motion/common/VQmtReaderTextMotion.h"

class VQmtFileAcclaimAsf;

// Reads an Acclaim ASF skeleton into limb nodes, one per bone (and an end
// node below every leaf bone with a length), and leaves the skeleton in the
// reader options, which own it, for an AMC read with the same options. A
// read that fails adds no node to the scene.
class VQmtReaderAcclaimAsf : public VQmtReaderTextMotion
{
public:
    // The property of the reference node that keeps the ASF file's path.
    static constexpr const char* kAsfFileProperty = "ASF FILE";

    explicit VQmtReaderAcclaimAsf(VQmtSdkManager& manager);
    VQmtStreamOptions* GetReadOptions(bool parseFileAsNeeded) override;
    bool Read(VQmtDocument* document, VQmtStreamOptions* options) override;

protected:
    VTextFile* CreateFileObject() override;

private:
    VQmtFileAcclaimAsf* File() const;
};
