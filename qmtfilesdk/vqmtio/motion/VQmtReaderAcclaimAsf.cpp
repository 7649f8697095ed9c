/*
 * Builds scene nodes from an opened ASF file and keeps the parsed skeleton in the reader options.
 * Read parses the file into a new skeleton object, converts that into a node tree, checks the tree
 * for duplicate names and then attaches it to the scene root, directly or below a reference node.
 * Read owns the skeleton until the options take it over near the end, so the failures in between
 * destroy it before they return.
 */
#include "vqmtio/motion/VMotionReadWarning.h"
#include "vqmtio/motion/VQmtReaderAcclaimAsf.h"

#include "base/files/PathFunctions.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptionsMotionReader.h"
#include "vqmtio/motion/VMotionOptions.h"
#include "vqmtio/motion/VQmtAsfScene.h"
#include "vqmtio/motion/VQmtFileAcclaimAsf.h"

VQmtReaderAcclaimAsf::VQmtReaderAcclaimAsf(VQmtSdkManager& manager) : VQmtReaderTextMotion(manager) {}

VTextFile* VQmtReaderAcclaimAsf::CreateFileObject()
{
    return new VQmtFileAcclaimAsf(false);
}

VQmtFileAcclaimAsf* VQmtReaderAcclaimAsf::File() const
{
    return static_cast<VQmtFileAcclaimAsf*>(mFileObject);
}

VQmtStreamOptions* VQmtReaderAcclaimAsf::GetReadOptions(bool)
{
    if (mFileObject == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return nullptr;
    }
    VQmtStreamOptionsMotionReader* options = VQmtStreamOptionsMotionReader::Create(&mManager, "");
    if (options != nullptr) {
        // These are plain defaults; the file is not consulted here. A null from Create is passed
        // on to the caller.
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
    const bool dummies = VMotionOptions::GetBool(*options, "DUMMY NODES");
    const bool limits = VMotionOptions::GetBool(*options, "LIMITS");
    const bool baseT = VMotionOptions::GetBool(*options, "BASE T IN OFFSET");
    const bool baseR = VMotionOptions::GetBool(*options, "BASE R IN PREROTATION");
    // The second argument is the option negated: the default DUMMY NODES = false reaches the file
    // object as true.
    if (!File()->Read(skeleton, !dummies, baseT, baseR)) {
        skeleton->Destroy();
        return Corrupted(File()->GetReadError());
    }
    VQmtNode* top = skeleton->ASFToQMT(&mManager, "", limits, baseT, baseR);
    if (top == nullptr) {
        skeleton->Destroy();
        mError.SetLastErrorID(eUnidentifiedError);
        return false;
    }
    // The check runs while the tree is still outside the scene root's children, so a name clash
    // can be undone by destroying top.
    VString text = VString("Duplicate names found in ") + ExtractFileName(mFileName.Buffer(), true) + ":";
    if (!CheckDuplicateNodeNames(top, text)) {
        // Nothing of the failed read stays behind.
        top->Destroy(true, false);
        skeleton->Destroy();
        return Corrupted(text);
    }
    if (VMotionOptions::GetBool(*options, "CREATE REFERENCE NODE")) {
        // An unnamed skeleton gives "ASF:reference". The AMC reader looks for this node by the
        // same rule, so the two must change together.
        VString name = VString(skeleton->GetName()[0] != '\0' ? skeleton->GetName() : "ASF") + ":reference";
        VQmtNode* reference = VQmtNode::Create(scene, name.Buffer());
        reference->AddChild(top);
        // An AMC file imported later onto this skeleton reads it again.
        VQmtProperty kept = VQmtProperty::Create(reference, kAsfFileProperty, DTString, "", true);
        const VString path = VFullPath(mFileName.Buffer());
        // A property that could not be created is skipped, and the read still succeeds without the
        // stored path.
        if (kept.IsValid())
            kept.Set(&path, eQmtString);
        scene->GetRootNode()->AddChild(reference);
    } else {
        scene->GetRootNode()->AddChild(top);
    }
    // Ownership passes to the options here. This has to stay after the last failure return, or the
    // Destroy calls above would free a skeleton that the options still hold.
    options->SetASFScene(skeleton, true);
    // The report does not affect the result: the read returns true whether or not non-finite
    // numbers were met.
    VMotionReadWarning::ReportNonFinite(mManager, mFileName.Buffer(), *File(), mMessage);
    return true;
}
