#include "vqmtio/motion/acclaim/VQmtWriterAcclaimAsf.h"

#include <vector>

#include "base/math/VQmtXMatrix.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/motion/common/VMotionOptions.h"
#include "vqmtio/motion/common/VMotionSkeletonRoot.h"
#include "vqmtio/motion/acclaim/VQmtAsfNode.h"
#include "vqmtio/motion/acclaim/VQmtAsfScene.h"
#include "vqmtio/motion/acclaim/VQmtFileAcclaimAsf.h"

VQmtWriterAcclaimAsf::VQmtWriterAcclaimAsf(VQmtSdkManager& manager) : VQmtWriterTextMotion(manager) {}

VTextFile* VQmtWriterAcclaimAsf::CreateFileObject()
{
    return new VQmtFileAcclaimAsf(false);
}

VQmtFileAcclaimAsf* VQmtWriterAcclaimAsf::File() const
{
    return static_cast<VQmtFileAcclaimAsf*>(mFileObject);
}

void VQmtWriterAcclaimAsf::InvalidateLimits(VQmtAsfNode* bone, VQmtNode* node)
{
    if (bone == nullptr || node == nullptr)
        return;
    if (node->GetPostRotation(VQmtNode::eSourcePivotSet) != VQmtVector4(0.0, 0.0, 0.0, 0.0))
        bone->mLimitsInvalid = true;
    const std::vector<VQmtNode*> joints = VMotionSkeletonRoot::JointChildren(node);
    for (size_t i = 0; i < joints.size(); ++i)
        InvalidateLimits(bone->GetChild(static_cast<int>(i)), joints[i]);
}

bool VQmtWriterAcclaimAsf::Write(VQmtDocument* document, VQmtStreamOptions* streamOptions)
{
    VQmtNode* root = nullptr;
    VQmtStreamOptionsMotionWriter* options = BeginWrite(document, streamOptions, root);
    if (options == nullptr)
        return false;
    std::string reason;
    VQmtAsfScene* skeleton = BuildAsfSkeleton(root, *options, reason);
    if (skeleton == nullptr) {
        mError.SetLastError(eUnidentifiedError, reason.c_str());
        return false;
    }
    File()->Write(skeleton);
    // The skeleton goes to the options (for the AMC write that follows)
    // before the file is put in place: nothing that can run short of memory
    // comes after it. A file that could not be put in place leaves the
    // options without a skeleton.
    options->SetASFScene(skeleton, true);
    if (!FinishFile()) {
        options->SetASFScene(nullptr, false);
        return false;
    }
    return true;
}
