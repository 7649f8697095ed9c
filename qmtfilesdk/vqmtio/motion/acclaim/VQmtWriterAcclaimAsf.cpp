#include "vqmtio/motion/acclaim/VQmtWriterAcclaimAsf.h"

#include <memory>
#include <utility>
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
    // Pairs in turn, without recursion: a skeleton may be a chain as deep
    // as its file.
    std::vector<std::pair<VQmtAsfNode*, VQmtNode*>> pending(1, std::make_pair(bone, node));
    while (!pending.empty()) {
        VQmtAsfNode* const b = pending.back().first;
        VQmtNode* const n = pending.back().second;
        pending.pop_back();
        if (b == nullptr || n == nullptr)
            continue;
        if (n->GetPostRotation(VQmtNode::eSourcePivotSet) != VQmtVector4(0.0, 0.0, 0.0, 0.0))
            b->mLimitsInvalid = true;
        const std::vector<VQmtNode*> joints = VMotionSkeletonRoot::JointChildren(n);
        for (size_t i = 0; i < joints.size(); ++i)
            pending.emplace_back(b->GetChild(static_cast<int>(i)), joints[i]);
    }
}

bool VQmtWriterAcclaimAsf::Write(VQmtDocument* document, VQmtStreamOptions* streamOptions)
{
    VQmtNode* root = nullptr;
    VQmtStreamOptionsMotionWriter* options = BeginWrite(document, streamOptions, root);
    if (options == nullptr)
        return false;
    std::string reason;
    // Held until the options own it: a write that runs short of memory
    // gives it back.
    std::unique_ptr<VQmtAsfScene> skeleton(BuildAsfSkeleton(root, *options, reason));
    if (skeleton == nullptr) {
        mError.SetLastError(eUnidentifiedError, reason.c_str());
        return false;
    }
    File()->Write(skeleton.get());
    // The skeleton goes to the options (for the AMC write that follows)
    // before the file is put in place: nothing that can run short of memory
    // comes after it. A file that could not be put in place leaves the
    // options without a skeleton.
    options->SetASFScene(skeleton.release(), true);
    if (!FinishFile()) {
        options->SetASFScene(nullptr, false);
        return false;
    }
    return true;
}
