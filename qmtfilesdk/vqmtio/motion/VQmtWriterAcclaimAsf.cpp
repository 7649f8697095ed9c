#include "vqmtio/motion/VQmtWriterAcclaimAsf.h"

#include "base/math/VQmtXMatrix.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/motion/VMotionOptions.h"
#include "vqmtio/motion/VQmtAsfNode.h"
#include "vqmtio/motion/VQmtAsfScene.h"
#include "vqmtio/motion/VQmtFileAcclaimAsf.h"

VQmtWriterAcclaimAsf::VQmtWriterAcclaimAsf(VQmtSdkManager& manager) : VQmtWriter(manager) {}

VQmtWriterAcclaimAsf::~VQmtWriterAcclaimAsf()
{
    delete mFile;
}

bool VQmtWriterAcclaimAsf::FileCreate(const char* fileName)
{
    if (mFile != nullptr)
        FileClose();
    mFile = new VQmtFileAcclaimAsf(false);
    if (fileName == nullptr || !mFile->Open(fileName, "w")) {
        VString text = VString("Cannot open file \"") + (fileName != nullptr ? fileName : "") + "\" for writing.";
        mError.SetLastError(eFileNotOpened, text.Buffer());
        return false;
    }
    mFileName = fileName;
    return true;
}

bool VQmtWriterAcclaimAsf::FileClose()
{
    if (mFile == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return false;
    }
    delete mFile;
    mFile = nullptr;
    return true;
}

bool VQmtWriterAcclaimAsf::IsFileOpen()
{
    return mFile != nullptr;
}

VQmtStreamOptions* VQmtWriterAcclaimAsf::GetWriteOptions()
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

bool VQmtWriterAcclaimAsf::PreprocessScene(VQmtScene&)
{
    return false;
}

bool VQmtWriterAcclaimAsf::PostprocessScene(VQmtScene&)
{
    return false;
}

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
    if (document == nullptr) {
        mError.SetLastErrorID(eInvalidDocumentHandle);
        return false;
    }
    VQmtScene* scene = dynamic_cast<VQmtScene*>(document);
    if (scene == nullptr || scene->GetRootNode() == nullptr) {
        mError.SetLastErrorID(eUnsupportedDocumentType);
        return false;
    }
    if (mFile == nullptr || !mFile->IsOpen()) {
        mError.SetLastErrorID(eFileNotOpened);
        return false;
    }
    VQmtNode* root = FindRootNode(*scene);
    if (root == nullptr) {
        mError.SetLastError(eFileNotCreated, "Scene must have a single root node.");
        return false;
    }
    VQmtStreamOptionsMotionWriter* options = dynamic_cast<VQmtStreamOptionsMotionWriter*>(streamOptions);
    if (options == nullptr) {
        mError.SetLastErrorID(eStreamOptionsNotSet);
        return false;
    }
    VString spaces("Spaces are not allowed in ASF node names:");
    if (!CheckSpaceInNodeNameRecursive(root, spaces)) {
        mError.SetLastError(eUnidentifiedError, spaces.Buffer());
        return false;
    }
    if (root->FindChild("root", true) != nullptr) {
        mError.SetLastError(eUnidentifiedError, "Model name \"root\" is only allowed for the ASF root node.");
        return false;
    }
    VQmtAsfScene* skeleton = new VQmtAsfScene();
    const bool translation = VMotionOptions::GetBool(*options, "TRANSLATION");
    VQmtVector4 scale(1.0, 1.0, 1.0, 1.0);
    if (VMotionOptions::GetBool(*options, "FROM GLOBAL POSITION") && root->GetParent() != nullptr)
        scale = root->GetParent()->GetGlobalFromDefaultTake(VQmtNode::eSourcePivotSet).GetS();
    if (!skeleton->QMTToASF(root, translation, scale, false)) {
        skeleton->Destroy();
        mError.SetLastError(eUnidentifiedError, "The skeleton is deeper than an ASF file can hold.");
        return false;
    }
    InvalidateLimits(skeleton->mRoot, root);
    mFile->Write(skeleton);
    // The file is put in place only when it was written whole.
    if (!mFile->Close()) {
        skeleton->Destroy();
        const char* reason = mFile->GetWriteError();
        VString text("File not created: ");
        text += reason != nullptr && reason[0] != '\0' ? reason
                                                       : (VString("could not write \"") + mFileName + "\"").Buffer();
        mError.SetLastError(eFileNotCreated, text.Buffer());
        return false;
    }
    options->SetASFScene(skeleton, true);
    return true;
}
