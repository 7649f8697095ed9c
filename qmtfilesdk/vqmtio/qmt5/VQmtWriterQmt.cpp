#include "vqmtio/qmt5/VQmtWriterQmt.h"

#include "animation/curvenode/VFCurveNode.h"
#include "object/VQmtTakeInfo.h"
#include "base/core/IProgress.h"
#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/characters/VQmtCharacterPose.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/VQmtStreamOptionsQmtWriter.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/fieldstream/VQmtFileHeaderInfo.h"
#include "vqmtio/qmt5/PoseScene.h"
#include "vqmtio/qmt5/TransformChannels.h"

namespace {
// The header version of the files this writer makes.
const int kFileVersion = 5800;
// "Version" of a "Model" record.
const int kModelVersion = 194;
// The size a null is written with when the node has no null object.
const double kDefaultNullSize = 100.0;

// "Shading" characters by shading mode 1 to 5; none for the others.
char ShadingCharacter(VQmtNode::EShadingMode mode)
{
    static const char kCharacters[] = {'W', 'F', 'Y', 'T', 'U'};
    const int index = static_cast<int>(mode) - 1;
    return index >= 0 && index < 5 ? kCharacters[index] : '\0';
}

const char* CullingText(int type)
{
    switch (type) {
    case VQmtNode::eCullingOnCCW:
        return "CullingOnCCW";
    case VQmtNode::eCullingOnCW:
        return "CullingOnCW";
    default:
        return "CullingOff";
    }
}

void WriteNull(VQmt* file, const VQmtNull* null)
{
    file->FieldWriteC("Type", "Null");
    file->FieldWriteC("TypeFlags", "Null");
    file->FieldWriteBegin("Properties");
    file->FieldWriteBlockBegin();
    file->FieldWriteI("Version", 100);
    file->FieldWriteBegin("Size");
    file->FieldWriteD(null != nullptr ? null->Size.Get() : kDefaultNullSize);
    file->FieldWriteEnd();
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
}

void WriteSkeletonProperties(VQmt* file, const VQmtSkeleton& skeleton, bool withColor)
{
    file->FieldWriteBegin("Properties");
    file->FieldWriteBlockBegin();
    file->FieldWriteI("Version", 100);
    file->FieldWriteBegin("Size");
    file->FieldWriteD(skeleton.GetLimbNodeSize());
    file->FieldWriteEnd();
    if (withColor) {
        const VQmtColor color = skeleton.GetLimbNodeColor();
        file->FieldWriteBegin("Color");
        file->FieldWriteD(color.mRed);
        file->FieldWriteD(color.mGreen);
        file->FieldWriteD(color.mBlue);
        file->FieldWriteEnd();
    }
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
}

// False for a skeleton type that has no record form.
bool WriteSkeleton(VQmt* file, const VQmtSkeleton& skeleton)
{
    switch (skeleton.GetSkeletonType()) {
    case VQmtSkeleton::eRoot:
    case VQmtSkeleton::eEffector:
        file->FieldWriteC("Type", "Root");
        file->FieldWriteBegin("TypeFlags");
        file->FieldWriteC("Null");
        file->FieldWriteC("Skeleton");
        file->FieldWriteC("Root");
        file->FieldWriteEnd();
        WriteSkeletonProperties(file, skeleton, false);
        return true;
    case VQmtSkeleton::eLimb:
        file->FieldWriteC("Type", "Limb");
        file->FieldWriteC("TypeFlags", "Skeleton");
        file->FieldWriteBegin("LimbLength");
        file->FieldWriteD(skeleton.GetLimbLength());
        file->FieldWriteEnd();
        WriteSkeletonProperties(file, skeleton, true);
        return true;
    case VQmtSkeleton::eLimbNode:
        file->FieldWriteC("Type", "LimbNode");
        file->FieldWriteC("TypeFlags", "Skeleton");
        WriteSkeletonProperties(file, skeleton, true);
        return true;
    default:
        return false;
    }
}
} // namespace

VQmtWriterQmt::VQmtWriterQmt(VQmtSdkManager& manager, VQmtExporter* exporter)
    : VQmtWriter(manager), mFile(nullptr), mStream(nullptr), mExporter(exporter), mOptions(nullptr), mProgress(nullptr),
      mExportMode(eBINARY), mModelCount(0), mModelTotal(0)
{
}

VQmtWriterQmt::~VQmtWriterQmt()
{
    if (mFile != nullptr)
        FileClose();
}

// ---- File ------------------------------------------------------------------------------------

bool VQmtWriterQmt::FileCreate(const char* fileName)
{
    if (mFile == nullptr) {
        mFile = new VQmt;
        mFile->SetIsBeforeVersion6(true);
    }
    VQmtFileHeaderInfo info;
    info.mFileVersion = kFileVersion;
    info.mDefaultRenderResolution.mIsOK = false;
    info.mCreationTimeStampPresent = false;
    const VString path = MakeFullPath(VGetCurrentDirectory(), fileName != nullptr ? fileName : "");
    if (mFile->ProjectCreate(path, mExportMode != eASCII, mExportMode == eENCRYPTED, &info))
        return true;
    const int streamError = mFile->GetLastErrorID();
    const int error = streamError == VQmt::eFileCorrupted    ? eFileCorrupted
                      : streamError == VQmt::eFileNotCreated ? eFileNotCreated
                                                             : eUnidentifiedError;
    mError.SetLastError(error, mFile->GetLastErrorString());
    return false;
}

bool VQmtWriterQmt::FileClose()
{
    if (mFile == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return false;
    }
    const bool closed = mFile->ProjectClose();
    if (!closed) {
        if (mFile->GetLastErrorID() == VQmt::eFileNotOpened)
            mError.SetLastErrorID(eFileNotOpened);
        else
            mError.SetLastError(eUnidentifiedError, mFile->GetLastErrorString());
    }
    delete mFile;
    mFile = nullptr;
    return closed;
}

VQmtStreamOptions* VQmtWriterQmt::GetWriteOptions()
{
    return GetWriteOptions(nullptr);
}

VQmtStreamOptions* VQmtWriterQmt::GetWriteOptions(VQmt*)
{
    return VQmtStreamOptionsQmtWriter::Create(&mManager, "");
}

bool VQmtWriterQmt::PreprocessScene(VQmtScene&)
{
    return false;
}

bool VQmtWriterQmt::PostprocessScene(VQmtScene&)
{
    return false;
}

bool VQmtWriterQmt::GetBoolOption(const char* name) const
{
    return mOptions != nullptr && mOptions->GetBoolOption(name, false);
}

// ---- Write -----------------------------------------------------------------------------------

bool VQmtWriterQmt::Write(VQmtDocument* document, VQmtStreamOptions* options)
{
    if (document == nullptr) {
        mError.SetLastErrorID(eInvalidDocumentHandle);
        return false;
    }
    if (!document->Is(VQmtScene::ClassId)) {
        mError.SetLastErrorID(eUnsupportedDocumentType);
        return false;
    }
    VQmtScene& scene = *static_cast<VQmtScene*>(document);
    PreprocessScene(scene);
    const bool result = Write(document, options, nullptr);
    PostprocessScene(scene);
    return result;
}

bool VQmtWriterQmt::Write(VQmtDocument* document, VQmtStreamOptions* options, VQmt* stream)
{
    if (document == nullptr || !document->Is(VQmtScene::ClassId))
        return false;
    VQmtScene& scene = *static_cast<VQmtScene*>(document);

    // Motion-writer options write every section; they stay the manager's.
    VQmtStreamOptions* allOn = nullptr;
    mOptions = nullptr;
    bool ok = true;
    if (options != nullptr && options->Is(VQmtStreamOptionsQmtWriter::ClassId)) {
        mOptions = options;
    } else if (options != nullptr && options->Is(VQmtStreamOptionsMotionWriter::ClassId)) {
        allOn = VQmtStreamOptionsQmtWriter::Create(&mManager, "");
        mOptions = allOn;
    } else {
        mError.SetLastErrorID(eStreamOptionsNotSet);
        ok = false;
    }
    mStream = stream != nullptr ? stream : mFile;
    if (ok && mStream == nullptr) {
        mError.SetLastErrorID(eFileNotCreated);
        ok = false;
    }

    // A nested write keeps a progress of its own, so that the outer write's
    // progress object outlives it.
    mProgress = stream != nullptr ? VProgressCreate() : VGetGlobalProgress();
    mProgress->ProgressBegin();
    mProgress->DivideSection(1);

    auto streamOk = [this]() {
        if (mStream->GetLastErrorID() < 0)
            return true;
        mError.SetLastError(eOutOfDiskSpace, mStream->GetLastErrorString());
        return false;
    };
    if (ok) {
        if (mExporter != nullptr)
            mExporter->ProgressUpdate(nullptr, "Storing models", nullptr, 0.0f);
        VQmtNode* root = scene.GetRootNode();
        mModelCount = 0;
        mModelTotal = root != nullptr ? root->GetChildCount(true) : 0;
        if (root != nullptr)
            WriteNode(root);
        mProgress->UpdateSection(nullptr, nullptr);
        ok = streamOk();
    }
    if (ok) {
        WritePassword();
        ok = streamOk();
    }
    if (ok) {
        WriteSceneGenericPersistenceSection(scene);
        ok = streamOk();
    }
    if (stream == nullptr && mStream != nullptr) {
        mStream->ProjectCloseSection();
        WriteExtensionSection(scene);
        if (ok)
            ok = streamOk();
    }

    mStream = nullptr;
    mOptions = nullptr;
    if (allOn != nullptr)
        allOn->Destroy();
    mProgress->CloseSection();
    mProgress->ProgressDone();
    mProgress->Destroy(0);
    mProgress = nullptr;
    return ok;
}

// ---- "Model" records -------------------------------------------------------------------------

bool VQmtWriterQmt::WriteNode(VQmtNode* node)
{
    if (mExporter != nullptr) {
        const double fraction = mModelTotal > 0 ? mModelCount * 100.0 / mModelTotal : 0.0;
        mExporter->ProgressUpdate(nullptr, nullptr, nullptr, static_cast<float>(fraction));
    }
    ++mModelCount;
    for (int count = node->GetChildCount(), i = 0; i < count; ++i) {
        VQmtNode* child = node->GetChild(i);
        if (child == nullptr)
            continue;
        WriteVQmtNode(*child);
        WriteNode(child);
    }
    return true;
}

bool VQmtWriterQmt::WriteVQmtNode(VQmtNode& node)
{
    // "Model"
    mStream->FieldWriteBegin("Model");
    mStream->FieldWriteC(node.GetNameWithNameSpacePrefix());
    mStream->FieldWriteBlockBegin();
    WriteVQmtNodeParameters(node);
    WriteVQmtNodeDefaultAttributes(node);
    WriteVQmtNodeChildrenList(node);
    mStream->FieldWriteBlockEnd();
    mStream->FieldWriteEnd();
    return true;
}

bool VQmtWriterQmt::WriteVQmtNodeParameters(VQmtNode& node)
{
    mStream->FieldWriteI("Version", kModelVersion);
    mStream->FieldWriteI("MultiLayer", node.GetMultiLayer() ? 1 : 0);
    mStream->FieldWriteI("MultiTake", static_cast<int>(node.GetMultiTakeMode()));
    WriteVQmtNodeShading(node);
    mStream->FieldWriteC("Culling", CullingText(node.mCullingType));
    WriteVQmtNodeAnimatedProperties(node);
    WriteVQmtNodeAttribute(node);
    return true;
}

bool VQmtWriterQmt::WriteVQmtNodeShading(VQmtNode& node)
{
    if (!node.GetVisibility())
        mStream->FieldWriteC("Hidden", "True");
    const char shading = ShadingCharacter(node.GetShadingMode());
    if (shading != '\0') {
        mStream->FieldWriteBegin("Shading");
        mStream->FieldWriteCH(shading);
        mStream->FieldWriteEnd();
    }
    return true;
}

bool VQmtWriterQmt::WriteVQmtNodeAnimatedProperties(VQmtNode&)
{
    // "AnimatedProperty" and "Animated": the transform channels that every
    // node has.
    static const char* const kOldNames[] = {"mTranslationProperty", "mRotationProperty", "mScalingProperty"};
    static const char* const kNames[] = {"Lcl Translation", "Lcl Rotation", "Lcl Scaling"};
    mStream->FieldWriteBegin("AnimatedProperty");
    for (const char* name : kOldNames)
        mStream->FieldWriteC(name);
    mStream->FieldWriteEnd();
    mStream->FieldWriteBegin("Animated");
    for (const char* name : kNames)
        mStream->FieldWriteC(name);
    mStream->FieldWriteEnd();
    return true;
}

bool VQmtWriterQmt::WriteVQmtNodeAttribute(VQmtNode& node)
{
    VQmtNodeAttribute* attribute = node.GetNodeAttribute();
    const VQmtNodeAttribute::EAttributeType type =
        attribute != nullptr ? attribute->GetAttributeType() : VQmtNodeAttribute::eUnidentified;
    if (attribute != nullptr && type == VQmtNodeAttribute::eSkeleton)
        return WriteSkeleton(mStream, *node.GetSkeleton());
    // Nulls, and every attribute whose records are not written yet, go as
    // nulls.
    WriteNull(mStream, type == VQmtNodeAttribute::eNull ? node.GetNull() : nullptr);
    return true;
}

bool VQmtWriterQmt::WriteVQmtNodeDefaultAttributes(VQmtNode& node)
{
    // The transform channels carry the node's local transform, whether
    // animated or not.
    VFCurveNode* root = PrepareTransformChannels(node, true);
    if (root == nullptr)
        return true;
    for (int count = root->GetCount(), i = 0; i < count; ++i) {
        if (VFCurveNode* channel = root->Get(i))
            channel->QmtStore(mStream, true, true, true, "Channel", true, mStream->IsBeforeVersion6());
    }
    return true;
}

bool VQmtWriterQmt::WriteVQmtNodeChildrenList(VQmtNode& node)
{
    const int count = node.GetChildCount();
    if (count == 0)
        return true;
    mStream->FieldWriteBegin("Children");
    for (int i = 0; i < count; ++i) {
        if (const VQmtNode* child = node.GetChild(i))
            mStream->FieldWriteC(child->GetNameWithNameSpacePrefix());
    }
    mStream->FieldWriteEnd();
    return true;
}

// ---- "SceneGenericPersistence" ---------------------------------------------------------------

bool VQmtWriterQmt::WriteSceneGenericPersistenceSection(VQmtScene& scene)
{
    if (!GetBoolOption("CHARACTER") || scene.GetCharacterPoseCount() == 0)
        return true;
    mStream->FieldWriteBegin("SceneGenericPersistence");
    mStream->FieldWriteBlockBegin();
    WriteCharacterPose(scene);
    mStream->FieldWriteBlockEnd();
    mStream->FieldWriteEnd();
    return true;
}

bool VQmtWriterQmt::WriteCharacterPose(VQmtScene& scene)
{
    const int count = scene.GetCharacterPoseCount();
    for (int i = 0; i < count; ++i) {
        VQmtCharacterPose* pose = scene.GetCharacterPose(i);
        if (pose == nullptr)
            continue;
        // "Pose"
        mStream->FieldWriteBegin("Pose");
        mStream->FieldWriteC(pose->GetNameWithNameSpacePrefix());
        mStream->FieldWriteBlockBegin();
        mStream->FieldWriteC("Type", "CharacterPose");
        mStream->FieldWriteBegin("PoseScene");
        mStream->FieldWriteBlockBegin();
        WriteVQmtCharacterPose(*pose);
        mStream->FieldWriteBlockEnd();
        mStream->FieldWriteEnd();
        mStream->FieldWriteBlockEnd();
        mStream->FieldWriteEnd();
    }
    return count > 0;
}

bool VQmtWriterQmt::WriteVQmtCharacterPose(VQmtCharacterPose& pose)
{
    return WritePoseScene(mManager, *mStream, pose);
}

bool VQmtWriterQmt::WritePassword()
{
    if (mOptions == nullptr || !GetBoolOption("PASSWORD ENABLE"))
        return true;
    VQmtProperty option = mOptions->GetOption("PASSWORD");
    VString password;
    if (option.IsValid())
        option.Get(&password, eQmtString);
    if (!password.IsEmpty())
        mStream->WritePassword(password);
    return true;
}

bool VQmtWriterQmt::WriteExtensionSection(VQmtScene& scene)
{
    if (!mStream->ProjectCreateExtensionSection(false))
        return false;
    VQmtNode* root = scene.GetRootNode();
    VString password;
    if (mOptions != nullptr) {
        VQmtProperty option = mOptions->GetOption("PASSWORD");
        if (option.IsValid())
            option.Get(&password, eQmtString);
    }
    const bool protectedFile = GetBoolOption("PASSWORD ENABLE") && !password.IsEmpty();

    // "Summary"
    mStream->FieldWriteBegin("Summary");
    mStream->FieldWriteBlockBegin();
    mStream->FieldWriteI("Version", 101);
    mStream->FieldWriteI("Template", 0);
    mStream->FieldWriteI("PasswordProtection", protectedFile ? 1 : 0);
    mStream->FieldWriteBegin("ContentCount");
    mStream->FieldWriteBlockBegin();
    mStream->FieldWriteC("Version", "100");
    mStream->FieldWriteI("Model", root != nullptr ? root->GetChildCount(true) : 0);
    mStream->FieldWriteI("Device", 0);
    mStream->FieldWriteI("Character", 0);
    mStream->FieldWriteI("Actor", 0);
    mStream->FieldWriteI("Constraint", 0);
    mStream->FieldWriteI("Media", 0);
    mStream->FieldWriteBlockEnd();
    mStream->FieldWriteEnd();

    mStream->FieldWriteBegin("Takes");
    mStream->FieldWriteBlockBegin();
    mStream->FieldWriteI("Version", 101);
    mStream->FieldWriteC("Current", scene.GetCurrentTakeName());
    VArrayTemplate<VString*> names;
    scene.FillTakeNameArray(names);
    for (int i = 0; i < names.GetCount(); ++i) {
        const VString& name = *names[i];
        const VQmtTakeInfo* info = name == "Default" ? nullptr : scene.GetTakeInfo(name);
        if (info != nullptr && info->mSelect) {
            mStream->FieldWriteBegin("Take");
            mStream->FieldWriteC(info->mName);
            mStream->FieldWriteBlockBegin();
            if (!info->mDescription.IsEmpty())
                mStream->FieldWriteC("Comments", info->mDescription);
            mStream->FieldWriteBegin("LocalTime");
            mStream->FieldWriteTS(info->mLocalTimeSpan);
            mStream->FieldWriteEnd();
            mStream->FieldWriteBegin("ReferenceTime");
            mStream->FieldWriteTS(info->mReferenceTimeSpan);
            mStream->FieldWriteEnd();
            mStream->FieldWriteBlockEnd();
            mStream->FieldWriteEnd();
        }
    }
    for (int i = 0; i < names.GetCount(); ++i)
        delete names[i];
    mStream->FieldWriteBlockEnd();
    mStream->FieldWriteEnd();

    mStream->FieldWriteBlockEnd();
    mStream->FieldWriteEnd();
    mStream->ProjectCloseSection();
    return true;
}
