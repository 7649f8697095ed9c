#pragma once

#include "vqmtio/motion/common/VQmtWriterTextMotion.h"

#include <string>

class VQmtAsfNode;
class VQmtFileAcclaimAsf;
class VQmtNode;

// Writes a scene's skeleton (VMotionSkeletonRoot) as an Acclaim ASF file:
// each bone's direction and length from where its children start, its axes
// from its pre-rotation, its DOFs from its rotation order. The skeleton is
// left in the writer options, which own it, for an AMC write with the same
// options (a failed write leaves them none). The file is written to a
// temporary file that replaces the target only when complete; the scene is
// not changed.
class VQmtWriterAcclaimAsf : public VQmtWriterTextMotion
{
public:
    explicit VQmtWriterAcclaimAsf(VQmtSdkManager& manager);

    bool Write(VQmtDocument* document, VQmtStreamOptions* options) override;

    // Marks the bones whose nodes have a post-rotation: their limits are
    // written unbounded. Bones and nodes are paired by position.
    static void InvalidateLimits(VQmtAsfNode* bone, VQmtNode* node);

protected:
    VTextFile* CreateFileObject() override;

private:
    VQmtFileAcclaimAsf* File() const;
};
