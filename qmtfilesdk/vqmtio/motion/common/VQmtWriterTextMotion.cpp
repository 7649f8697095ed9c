/*
 * Holds what the skeletal text writers share around their own printing. FileCreate makes and opens
 * mFileObject, BeginWrite checks the arguments and finds the skeleton's root, the format prints
 * through mFileObject, and FinishFile closes it. FinishFile leaves the object in place with its
 * file closed, so each write needs its own FileCreate. BuildAsfSkeleton stands beside this path
 * and turns the joints below a root into an ASF skeleton that the caller then owns.
 */
#include "vqmtio/motion/common/VQmtWriterTextMotion.h"

#include "base/math/VQmtXMatrix.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/motion/common/VMotionOptions.h"
#include "vqmtio/motion/common/VMotionSkeletonRoot.h"
#include "vqmtio/motion/acclaim/VQmtAsfScene.h"
#include "vqmtio/motion/acclaim/VQmtFileAcclaimAsf.h"
#include "vqmtio/motion/acclaim/VQmtReaderAcclaimAsf.h"
#include "vqmtio/motion/acclaim/VQmtWriterAcclaimAsf.h"
#include "vqmtio/motion/common/VTextFile.h"

#include <memory>
#include <vector>

namespace {

// The ASF file the skeleton under the export root was read from: kept on
// the node above the skeleton by the read, looked for on the root's
// ancestors, then below it; "" when the skeleton was not read from one.
VString ReadSkeletonFile(VQmtNode* root)
{
    VString path;
    // Fills path as it tests: true means that path now holds a text that is not empty, which is
    // why the loops below can return path directly.
    auto kept = [&path](VQmtNode* node) {
        VQmtProperty property = node->FindProperty(VQmtReaderAcclaimAsf::kAsfFileProperty);
        return property.IsValid() && property.Get(&path, eQmtString) && path.GetLen() > 0;
    };
    // Starts at root itself and goes upwards, so the nearest node that has a path wins over one
    // further up.
    for (VQmtNode* node = root; node != nullptr; node = node->GetParent()) {
        if (kept(node))
            return path;
    }
    // A depth first walk with its own stack, so a deep skeleton does not use up the call stack.
    // The children are pushed last to first: for children A and B, B goes in before A, and A with
    // all below it is looked at before B. The root is passed over, having been tested above.
    std::vector<VQmtNode*> pending(1, root);
    while (!pending.empty()) {
        VQmtNode* node = pending.back();
        pending.pop_back();
        if (node != root && kept(node))
            return path;
        for (int i = node->GetChildCount() - 1; i >= 0; --i)
            pending.push_back(node->GetChild(i));
    }
    return VString();
}

} // namespace

VQmtWriterTextMotion::VQmtWriterTextMotion(VQmtSdkManager& manager) : VQmtWriter(manager) {}

VQmtWriterTextMotion::~VQmtWriterTextMotion()
{
    // Output that FinishFile has not closed is discarded with the object, and the target file
    // stays as it was.
    delete mFileObject;
}

bool VQmtWriterTextMotion::FileCreate(const char* fileName)
{
    if (mFileObject != nullptr)
        FileClose();
    mFileObject = CreateFileObject();
    // The null test comes first, so Open is not called without a name.
    if (fileName == nullptr || !mFileObject->Open(fileName, "w")) {
        const std::string reason = mFileObject->GetWriteError();
        VString text = VString("Cannot open file \"") + (fileName != nullptr ? fileName : "") +
                       (reason.empty() ? "\" for writing." : ("\" for writing: " + reason).c_str());
        mError.SetLastError(eFileNotOpened, text.Buffer());
        return false;
    }
    mFileName = fileName;
    return true;
}

// Gives the object back without finishing its file: true says that there was an object, not that a
// file was put in place.
bool VQmtWriterTextMotion::FileClose()
{
    if (mFileObject == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return false;
    }
    delete mFileObject;
    mFileObject = nullptr;
    return true;
}

bool VQmtWriterTextMotion::IsFileOpen()
{
    return mFileObject != nullptr;
}

VQmtStreamOptions* VQmtWriterTextMotion::GetWriteOptions()
{
    VQmtStreamOptionsMotionWriter* options = VQmtStreamOptionsMotionWriter::Create(&mManager, "");
    if (options != nullptr) {
        VMotionOptions::SetBool(*options, "TRANSLATION", false);
        VMotionOptions::SetBool(*options, "FROM GLOBAL POSITION", false);
        VMotionOptions::SetBool(*options, "REQUIRE SINGLE ROOT NODE", true);
        VMotionOptions::SetBool(*options, "FRAME RATE USED", true);
        VMotionOptions::SetBool(*options, "FRAME RANGE", false);
    }
    return options;
}

bool VQmtWriterTextMotion::PreprocessScene(VQmtScene&)
{
    return false;
}

bool VQmtWriterTextMotion::PostprocessScene(VQmtScene&)
{
    return false;
}

VQmtStreamOptionsMotionWriter* VQmtWriterTextMotion::BeginWrite(VQmtDocument* document, VQmtStreamOptions* options,
                                                                VQmtNode*& root)
{
    // Cleared before the first check, so the caller gets a null root together with every null
    // result.
    root = nullptr;
    if (document == nullptr) {
        mError.SetLastErrorID(eInvalidDocumentHandle);
        return nullptr;
    }
    VQmtScene* scene = dynamic_cast<VQmtScene*>(document);
    if (scene == nullptr || scene->GetRootNode() == nullptr) {
        mError.SetLastErrorID(eUnsupportedDocumentType);
        return nullptr;
    }
    // Both tests are needed: after FinishFile the object still exists, but its file is closed.
    if (mFileObject == nullptr || !mFileObject->IsOpen()) {
        mError.SetLastErrorID(eFileNotOpened);
        return nullptr;
    }
    VQmtStreamOptionsMotionWriter* motion = dynamic_cast<VQmtStreamOptionsMotionWriter*>(options);
    std::string reason;
    // The root is looked for before the options are checked, so motion may be null here. When both
    // the root and the options are missing, the error is the one about the root.
    root = VMotionSkeletonRoot::Find(*scene, motion, FindRootNode(*scene), reason);
    if (root == nullptr) {
        mError.SetLastError(eFileNotCreated, ("File not created: " + reason).c_str());
        return nullptr;
    }
    if (motion == nullptr) {
        root = nullptr;
        mError.SetLastErrorID(eStreamOptionsNotSet);
        return nullptr;
    }
    // Added only once every check has passed, so a refused write does not carry this warning.
    AddWarning(VMotionSkeletonRoot::LeftOutWarning(root).c_str());
    return motion;
}

VQmtAsfScene* VQmtWriterTextMotion::BuildAsfSkeleton(VQmtNode* root, const VQmtStreamOptionsMotionWriter& options,
                                                     std::string& reason)
{
    // The names are checked before anything is allocated, so these refusals have nothing to give
    // back. The text handed in as the message's beginning is what becomes the reason.
    VString spaces("Spaces are not allowed in ASF node names:");
    if (!CheckSpaceInNodeNameRecursive(root, spaces)) {
        reason = spaces.Buffer();
        return nullptr;
    }
    // In ASF the word "root" names the root segment, so a bone of that name could not be told from
    // it in the hierarchy.
    if (root->FindChild("root", true) != nullptr) {
        reason = "Model name \"root\" is only allowed for the ASF root node.";
        return nullptr;
    }
    VQmtAsfScene* skeleton = new VQmtAsfScene();
    // A skeleton that memory runs out for is given back.
    try {
        const bool translation = VMotionOptions::GetBool(options, "TRANSLATION");
        // The scale stays 1 unless the global position is asked for and root has a parent. The
        // parent's global scale is then used, such as 2 on each axis below a parent scaled by 2.
        VQmtVector4 scale(1.0, 1.0, 1.0, 1.0);
        if (VMotionOptions::GetBool(options, "FROM GLOBAL POSITION") && root->GetParent() != nullptr)
            scale = root->GetParent()->GetGlobalFromDefaultTake(VQmtNode::eSourcePivotSet).GetS();
        if (!skeleton->QMTToASF(root, translation, scale, false)) {
            reason = "The skeleton is deeper than an ASF file can hold.";
            skeleton->Destroy();
            return nullptr;
        }
        // A skeleton read from an ASF file keeps the DOFs and limits that
        // file gives its bones, so that the motions read against it still
        // read against what is written.
        const VString path = ReadSkeletonFile(root);
        if (path.GetLen() > 0) {
            // This second skeleton is needed only while its DOFs are taken over and is freed at
            // the end of the block. When the file gives none, the skeleton keeps what QMTToASF
            // made.
            const std::unique_ptr<VQmtAsfScene> read(VQmtFileAcclaimAsf::ReadSkeleton(path.Buffer()));
            if (read != nullptr)
                skeleton->KeepReadDofs(*read);
        }
        // Runs after KeepReadDofs, so it works on the DOFs as they will be written.
        VQmtWriterAcclaimAsf::InvalidateLimits(skeleton->mRoot, root);
    } catch (...) {
        skeleton->Destroy();
        throw;
    }
    return skeleton;
}

bool VQmtWriterTextMotion::FinishFile()
{
    if (mFileObject->Close())
        return true;
    const char* reason = mFileObject->GetWriteError();
    VString text("File not created: ");
    // The temporary VString lives until the whole statement is done, so its Buffer() is still
    // valid while text takes it in.
    text += reason != nullptr && reason[0] != '\0' ? reason : (VString("could not write \"") + mFileName + "\"").Buffer();
    mError.SetLastError(eFileNotCreated, text.Buffer());
    return false;
}
