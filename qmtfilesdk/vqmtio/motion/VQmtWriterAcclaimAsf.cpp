/*
 * Writes a scene's skeleton as an ASF file and leaves the converted skeleton in the writer
 * options, where the AMC writer looks for it. Write gets the root and the typed options from
 * BeginWrite, refuses unsuitable node names, converts the nodes to bones, marks bones whose limits
 * do not hold, and writes the file. The options receive the skeleton only after FinishFile
 * succeeds; until then Write destroys it on failure.
 */
#include "vqmtio/motion/VQmtWriterAcclaimAsf.h"

#include "base/math/VQmtXMatrix.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/motion/VMotionOptions.h"
#include "vqmtio/motion/VQmtAsfNode.h"
#include "vqmtio/motion/VQmtAsfScene.h"
#include "vqmtio/motion/VQmtFileAcclaimAsf.h"

VQmtWriterAcclaimAsf::VQmtWriterAcclaimAsf(VQmtSdkManager& manager) : VQmtWriterTextMotion(manager) {}

VTextFile* VQmtWriterAcclaimAsf::CreateFileObject()
{
    return new VQmtFileAcclaimAsf(false);
}

VQmtFileAcclaimAsf* VQmtWriterAcclaimAsf::File() const
{
    return static_cast<VQmtFileAcclaimAsf*>(mFileObject);
}

// Walks bones and nodes in step and pairs them by child index, so both trees must list their
// children in the same order. A node with a post-rotation marks its bone, and a branch ends where
// either side is missing.
void VQmtWriterAcclaimAsf::InvalidateLimits(VQmtAsfNode* bone, VQmtNode* node)
{
    if (bone == nullptr || node == nullptr)
        return;
    if (node->GetPostRotation(VQmtNode::eSourcePivotSet) != VQmtVector4(0.0, 0.0, 0.0, 0.0))
        bone->mLimitsInvalid = true;
    for (int i = 0; i < node->GetChildCount(); ++i)
        InvalidateLimits(bone->GetChild(i), node->GetChild(i));
}

bool VQmtWriterAcclaimAsf::Write(VQmtDocument* document, VQmtStreamOptions* streamOptions)
{
    VQmtNode* root = nullptr;
    VQmtStreamOptionsMotionWriter* options =
        BeginWrite(document, streamOptions, "Scene must have a single root node.", root);
    if (options == nullptr)
        return false;
    VString spaces("Spaces are not allowed in ASF node names:");
    if (!CheckSpaceInNodeNameRecursive(root, spaces)) {
        mError.SetLastError(eUnidentifiedError, spaces.Buffer());
        return false;
    }
    // The ASF format reserves this name for the top of the skeleton, so it may not appear again
    // further down.
    if (root->FindChild("root", true) != nullptr) {
        mError.SetLastError(eUnidentifiedError, "Model name \"root\" is only allowed for the ASF root node.");
        return false;
    }
    VQmtAsfScene* skeleton = new VQmtAsfScene();
    const bool translation = VMotionOptions::GetBool(*options, "TRANSLATION");
    // A scale of one is used unless FROM GLOBAL POSITION is on and the root has a parent, whose
    // global scaling then goes into the conversion.
    VQmtVector4 scale(1.0, 1.0, 1.0, 1.0);
    if (VMotionOptions::GetBool(*options, "FROM GLOBAL POSITION") && root->GetParent() != nullptr)
        scale = root->GetParent()->GetGlobalFromDefaultTake(VQmtNode::eSourcePivotSet).GetS();
    if (!skeleton->QMTToASF(root, translation, scale, false)) {
        skeleton->Destroy();
        mError.SetLastError(eUnidentifiedError, "The skeleton is deeper than an ASF file can hold.");
        return false;
    }
    // The marks need the converted bones and must be set before the file is written from them.
    InvalidateLimits(skeleton->mRoot, root);
    // No result is checked here; a failed write shows up when FinishFile closes the file.
    File()->Write(skeleton);
    // The file is put in place only when it was written whole.
    if (!FinishFile()) {
        skeleton->Destroy();
        return false;
    }
    // The options own the skeleton from here on, so no failure path may follow that destroys it.
    options->SetASFScene(skeleton, true);
    return true;
}
