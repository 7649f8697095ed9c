/*
 * Turns an ASF file into nodes in the scene and leaves the parsed skeleton in the reader options,
 * where an AMC read given the same options picks it up. Read parses the file into a VQmtAsfScene,
 * converts that into a node tree, refuses duplicate names and only then attaches the tree to the
 * scene root, directly or below a reference node. Until then it owns the skeleton and the
 * unattached nodes and gives them back on failure.
 */
#include "vqmtio/motion/common/VMotionReadWarning.h"
#include "vqmtio/motion/acclaim/VQmtReaderAcclaimAsf.h"

#include "base/files/PathFunctions.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptionsMotionReader.h"
#include "vqmtio/motion/common/VMotionOptions.h"
#include "vqmtio/motion/acclaim/VQmtAsfScene.h"
#include "vqmtio/motion/acclaim/VQmtFileAcclaimAsf.h"

#include <new>

VQmtReaderAcclaimAsf::VQmtReaderAcclaimAsf(VQmtSdkManager& manager) : VQmtReaderTextMotion(manager) {}

VTextFile* VQmtReaderAcclaimAsf::CreateFileObject()
{
    return new VQmtFileAcclaimAsf(false);
}

VQmtFileAcclaimAsf* VQmtReaderAcclaimAsf::File() const
{
    return static_cast<VQmtFileAcclaimAsf*>(mFileObject);
}

// Needs an open file although nothing is parsed here, unlike in the AMC reader. When Create fails,
// its null is passed on.
VQmtStreamOptions* VQmtReaderAcclaimAsf::GetReadOptions(bool)
{
    if (mFileObject == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return nullptr;
    }
    VQmtStreamOptionsMotionReader* options = VQmtStreamOptionsMotionReader::Create(&mManager, "");
    if (options != nullptr) {
        VMotionOptions::SetBool(*options, "CREATE REFERENCE NODE", true);
        VMotionOptions::SetBool(*options, "DUMMY NODES", false);
        VMotionOptions::SetBool(*options, "LIMITS", false);
        VMotionOptions::SetBool(*options, "BASE T IN OFFSET", true);
        VMotionOptions::SetBool(*options, "BASE R IN PREROTATION", true);
    }
    return options;
}

bool VQmtReaderAcclaimAsf::Read(VQmtDocument* document, VQmtStreamOptions* streamOptions)
{
    VQmtScene* scene = nullptr;
    VQmtStreamOptionsMotionReader* options = BeginRead(document, streamOptions, scene);
    if (options == nullptr)
        return false;
    VQmtAsfScene* skeleton = new VQmtAsfScene();
    // What a read stopped by a failure made is given back: the skeleton and
    // the nodes not yet in the scene.
    VQmtNode* top = nullptr;
    VQmtNode* reference = nullptr;
    // The top of whatever tree is not yet in the scene, or null when there is none. It has to
    // follow each change of parent, since the catch block destroys from here.
    VQmtNode* loose = nullptr;
    try {
        const bool dummies = VMotionOptions::GetBool(*options, "DUMMY NODES");
        const bool limits = VMotionOptions::GetBool(*options, "LIMITS");
        const bool baseT = VMotionOptions::GetBool(*options, "BASE T IN OFFSET");
        const bool baseR = VMotionOptions::GetBool(*options, "BASE R IN PREROTATION");
        if (!File()->Read(skeleton, !dummies, baseT, baseR)) {
            skeleton->Destroy();
            // Cleared at once because building the error below can still throw, and the catch
            // block would then destroy the skeleton a second time.
            skeleton = nullptr;
            return Corrupted(File()->GetReadError());
        }
        top = skeleton->ASFToQMT(&mManager, "", limits, baseT, baseR);
        loose = top;
        if (top == nullptr) {
            skeleton->Destroy();
            skeleton = nullptr;
            mError.SetLastErrorID(eUnidentifiedError);
            return false;
        }
        VString text = VString("Duplicate names found in ") + ExtractFileName(mFileName.Buffer(), true) + ":";
        // Checked while the tree is still detached, so a refusal leaves the scene's own nodes
        // untouched.
        if (!CheckDuplicateNodeNames(top, text)) {
            // Nothing of the failed read stays behind.
            loose = nullptr;
            // loose was cleared first, so an exception from here on does not make the catch block
            // destroy top again.
            top->Destroy(true, false);
            skeleton->Destroy();
            skeleton = nullptr;
            return Corrupted(text);
        }
        if (VMotionOptions::GetBool(*options, "CREATE REFERENCE NODE")) {
            VString name = VString(skeleton->GetName()[0] != '\0' ? skeleton->GetName() : "ASF") + ":reference";
            reference = VQmtNode::Create(scene, name.Buffer());
            // Only memory keeps a new node from taking its children.
            if (!reference->AddChild(top))
                throw std::bad_alloc();
            // top now hangs below reference, so one call on reference covers both. Before this
            // point the catch block has to destroy them separately.
            loose = reference;
            // An AMC file imported later onto this skeleton reads it again.
            VQmtProperty kept = VQmtProperty::Create(reference, kAsfFileProperty, DTString, "", true);
            const VString path = VFullPath(mFileName.Buffer());
            if (kept.IsValid())
                kept.Set(&path, eQmtString);
            if (!scene->GetRootNode()->AddChild(reference))
                throw std::bad_alloc();
            // Nothing that can throw may follow in this branch: the catch block would take
            // reference, no longer loose, for a node without children and destroy it although it
            // is in the scene.
            loose = nullptr;
        } else {
            if (!scene->GetRootNode()->AddChild(top))
                throw std::bad_alloc();
            loose = nullptr;
        }
    } catch (...) {
        // Covers a reference node that was created but did not get top as its child; top itself is
        // then still loose and goes next.
        if (reference != nullptr && loose != reference)
            reference->Destroy(false, false);
        if (loose != nullptr)
            loose->Destroy(true, false);
        if (skeleton != nullptr)
            skeleton->Destroy();
        throw;
    }
    // Handed over after the try block, so the catch block never destroys a skeleton the options
    // already hold.
    options->SetASFScene(skeleton, true);
    VMotionReadWarning::ReportNonFinite(mManager, mFileName.Buffer(), *File(), mMessage);
    return true;
}
