#include "vqmtio/qmt5/VQmtReaderQmt.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "base/core/IProgress.h"
#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "base/files/VFile.h"
#include "object/VQmtObject.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/characters/VQmtCharacterPose.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtImporter.h"
#include "vqmtio/VQmtStreamOptionsQmtReader.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/fieldstream/VQmtFileHeaderInfo.h"
#include "vqmtio/qmt5/PoseScene.h"
#include "vqmtio/qmt5/PoseSceneDepth.h"
#include "vqmtio/qmt5/TransformChannels.h"

#include <strings.h>

#include <memory>
#include <vector>

namespace {
// The "Model" records of one name are read as one node each; the name is
// the record's value after the first "::".
VString NameWithoutClassPrefix(const char* value)
{
    if (value == nullptr)
        return VString("");
    const char* separator = std::strstr(value, "::");
    return VString(separator != nullptr ? separator + 2 : value);
}

VQmtNode::EShadingMode ShadingMode(char value)
{
    switch (value) {
    case 'W':
        return VQmtNode::EShadingMode(1);
    case 'F':
        return VQmtNode::eFlatShading;
    case 'Y':
        return VQmtNode::eLightShading;
    case 'T':
        return VQmtNode::eTextureShading;
    case 'U':
        return VQmtNode::eLightTextureShading;
    default:
        return VQmtNode::eHardShading;
    }
}

// Sets an integer or boolean option when the options have it.
template <class T>
void SetOption(VQmtStreamOptions& options, const char* name, T value, EQmtType type)
{
    VQmtProperty option = options.GetOption(name);
    if (option.IsValid())
        option.Set(&value, type);
}

// Reads a skeleton's "Properties" block: "Size", and "Color" when asked.
void ReadSkeletonProperties(VQmt* stream, VQmtSkeleton& skeleton, bool withColor)
{
    if (!stream->FieldReadBegin("Properties"))
        return;
    if (stream->FieldReadBlockBegin()) {
        if (stream->FieldReadBegin("Size")) {
            skeleton.SetLimbNodeSize(stream->FieldReadD());
            stream->FieldReadEnd();
        }
        if (withColor && stream->FieldReadBegin("Color")) {
            VQmtColor color;
            color.mRed = stream->FieldReadD();
            color.mGreen = stream->FieldReadD();
            color.mBlue = stream->FieldReadD();
            skeleton.SetLimbNodeColor(color);
            stream->FieldReadEnd();
        }
        stream->FieldReadBlockEnd();
    }
    stream->FieldReadEnd();
}
} // namespace

VQmtReaderQmt::VQmtReaderQmt(VQmtSdkManager& manager, VQmtImporter* importer)
    : VQmtReader(manager), mFile(nullptr), mStream(nullptr), mImporter(importer), mOptions(nullptr)
{
}

VQmtReaderQmt::~VQmtReaderQmt()
{
    if (mFile != nullptr)
        FileClose();
}

void VQmtReaderQmt::GetVersion(int& major, int& minor, int& revision) const
{
    major = minor = revision = 0;
    if (mFile != nullptr)
        VQmt::ProjectConvertVersionNumber(mFile->ProjectGetSectionVersion(0), major, minor, revision);
}

int VQmtReaderQmt::GetImportMode() const
{
    if (mFile == nullptr)
        return 0;
    return mFile->IsEncrypted() ? 2 : mFile->IsBinary() ? 1 : 0;
}

// ---- Open and close --------------------------------------------------------------------------

void VQmtReaderQmt::SetStreamError()
{
    const int id = mFile->GetLastErrorID();
    mError.SetLastError(id >= 0 && id <= eFileNotCreated ? id : eStreamError, mFile->GetLastErrorString());
}

bool VQmtReaderQmt::FileOpen(const char* fileName)
{
    const VString path = MakeFullPath(VGetCurrentDirectory(), fileName != nullptr ? fileName : "");
    // The file is only ever read: the stream gets a read-only file object,
    // which lives until the stream is closed.
    if (mFile != nullptr)
        mFile->ProjectClose();
    std::unique_ptr<VFile> disk(new VFile);
    if (!disk->Open(path, kFileModeRead, false)) {
        mError.SetLastError(eFileNotOpened, (VString("Unable to open file ") + path).Buffer());
        return false;
    }
    if (!FileOpen(disk.get())) {
        mFile->ProjectClose();
        return false;
    }
    mDiskFile = std::move(disk);
    return true;
}

bool VQmtReaderQmt::FileOpen(VFile* file)
{
    if (mFile == nullptr)
        mFile = new VQmt;
    VQmtFileHeaderInfo localInfo;
    VQmtFileHeaderInfo* info =
        mImporter != nullptr && mImporter->GetFileHeaderInfo() != nullptr ? mImporter->GetFileHeaderInfo() : &localInfo;
    if (mFile->ProjectOpen(file, false, false, info))
        return true;
    SetStreamError();
    return false;
}

bool VQmtReaderQmt::FileClose()
{
    if (mFile == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return false;
    }
    const bool closed = mFile->ProjectClose();
    if (!closed) {
        if (mFile->GetLastErrorID() == eFileNotOpened)
            mError.SetLastErrorID(eFileNotOpened);
        else
            mError.SetLastError(eStreamError, mFile->GetLastErrorString());
    }
    delete mFile;
    mFile = nullptr;
    mDiskFile.reset();
    return closed;
}

// ---- Form and options ------------------------------------------------------------------------

bool VQmtReaderQmt::SetIsBeforeVersion6WithMainSection(bool openMainSection)
{
    int major = 0;
    int minor = 0;
    int revision = 0;
    VQmt::ProjectConvertVersionNumber(mStream->ProjectGetSectionVersion(0), major, minor, revision);
    if (openMainSection && !mStream->ProjectOpenMainSection())
        return false;
    bool before = major < 5 || (major == 5 && minor <= 7);
    if (major == 5 && minor == 8 && revision == 0)
        before = mStream->FieldGetInstanceCount("Definitions") == 0;
    mStream->SetIsBeforeVersion6(before);
    if (openMainSection)
        mStream->ProjectCloseSection();
    return true;
}

void VQmtReaderQmt::ScanOptions(VQmtStreamOptionsQmtReader& options)
{
    mStream->FieldReadResetPosition();
    SetOption(options, "PASSWORD ENABLE", mStream->IsPasswordProtected(), eQmtBool);
    const int models = mStream->FieldGetInstanceCount("Model");
    SetOption(options, "MODEL COUNT", models, eQmtInteger);
    bool isTemplate = false;
    for (int i = 0; i < models && !isTemplate; ++i) {
        if (!mStream->FieldReadBegin("Model", i))
            continue;
        const char* name = mStream->FieldReadC();
        const char* colon = name != nullptr ? std::strrchr(name, ':') : nullptr;
        isTemplate = std::strcmp(colon != nullptr ? colon + 1 : (name != nullptr ? name : ""), "~qmtexport~") == 0;
        mStream->FieldReadEnd();
    }
    SetOption(options, "TEMPLATE", isTemplate, eQmtBool);
    SetOption(options, "DEVICE COUNT", mStream->FieldGetInstanceCount("Device"), eQmtInteger);
    SetOption(options, "CHARACTER COUNT", mStream->FieldGetInstanceCount("CHARACTER"), eQmtInteger);
    SetOption(options, "ACTOR COUNT", mStream->FieldGetInstanceCount("ACTOR"), eQmtInteger);
    mStream->FieldReadResetPosition();
}

bool VQmtReaderQmt::ReadSummary(VQmtStreamOptionsQmtReader& options)
{
    for (int n = mStream->ProjectGetExtensionSectionCount() - 1; n >= 0; --n) {
        if (!mStream->ProjectOpenExtensionSection(n))
            continue;
        const bool found = mStream->FieldReadBegin("Summary");
        if (found) {
            if (mStream->FieldReadBlockBegin()) {
                SetOption(options, "TEMPLATE", mStream->FieldReadI("Template", 0) != 0, eQmtBool);
                SetOption(options, "PASSWORD ENABLE", mStream->FieldReadI("PasswordProtection", 0) != 0, eQmtBool);
                if (mStream->FieldReadBegin("ContentCount")) {
                    if (mStream->FieldReadBlockBegin()) {
                        static const char* const kCounts[][2] = {
                            {"Model", "MODEL COUNT"},           {"Device", "DEVICE COUNT"},
                            {"Character", "CHARACTER COUNT"},   {"Actor", "ACTOR COUNT"},
                            {"Constraint", "CONSTRAINT_COUNT"}, {"Media", "MEDIA COUNT"},
                        };
                        for (const auto& count : kCounts)
                            SetOption(options, count[1], mStream->FieldReadI(count[0], 0), eQmtInteger);
                        mStream->FieldReadBlockEnd();
                    }
                    mStream->FieldReadEnd();
                }
                mStream->FieldReadBlockEnd();
            }
            mStream->FieldReadEnd();
        }
        mStream->ProjectCloseSection();
        if (found)
            return true;
    }
    return false;
}

VQmtStreamOptions* VQmtReaderQmt::GetReadOptions(bool parseFileAsNeeded)
{
    return GetReadOptions(nullptr, parseFileAsNeeded);
}

VQmtStreamOptions* VQmtReaderQmt::GetReadOptions(VQmt* stream, bool parseFileAsNeeded)
{
    VQmtStreamOptionsQmtReader* options = VQmtStreamOptionsQmtReader::Create(&mManager, "");
    if (options == nullptr)
        return nullptr;
    mOptions = options;
    mStream = stream != nullptr ? stream : mFile;
    bool ok = false;
    if (mStream == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
    } else if (mStream->ProjectGetCurrentSection() == -1) {
        if (ReadSummary(*options)) {
            ok = SetIsBeforeVersion6WithMainSection(true);
        } else if (parseFileAsNeeded && mStream->ProjectOpenMainSection()) {
            // The options come from the main section. The file is not given
            // a "Summary": reading never writes its input.
            SetIsBeforeVersion6WithMainSection(false);
            ScanOptions(*options);
            mStream->ProjectCloseSection();
            ok = true;
        }
    } else if (parseFileAsNeeded) {
        ScanOptions(*options);
        ok = true;
    }
    mStream = nullptr;
    mOptions = nullptr;
    if (ok)
        return options;
    options->Destroy();
    return nullptr;
}

// ---- Read ------------------------------------------------------------------------------------

bool VQmtReaderQmt::Read(VQmtDocument* document, VQmtStreamOptions* options)
{
    if (document == nullptr) {
        mError.SetLastErrorID(eInvalidDocumentHandle);
        return false;
    }
    if (!document->Is(VQmtScene::ClassId)) {
        mError.SetLastErrorID(eDocumentNotSupported);
        return false;
    }
    return Read(*static_cast<VQmtScene*>(document), options, nullptr);
}

bool VQmtReaderQmt::Read(VQmtScene& scene, VQmtStreamOptions* options, VQmt* stream)
{
    mOptions = nullptr;
    // A nested read keeps a progress of its own, so that the outer read's
    // progress object outlives it.
    IProgress* progress = stream != nullptr ? VProgressCreate() : VGetGlobalProgress();
    progress->ProgressBegin();
    mObjectMap.clear();

    bool ok = true;
    if (options == nullptr || !options->Is(VQmtStreamOptionsQmtReader::ClassId)) {
        mError.SetLastErrorID(eStreamOptionsNotSet);
        ok = false;
    } else {
        mOptions = static_cast<VQmtStreamOptionsQmtReader*>(options);
    }
    mStream = stream != nullptr ? stream : mFile;
    if (ok && mStream == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        ok = false;
    }
    progress->DivideSection(1);
    // A block that does not parse leaves its mark on the stream: the read
    // fails with the stream's reason.
    const bool streamWasSound = mStream == nullptr || mStream->GetLastErrorID() < 0;

    if (ok) {
        if (mStream->ProjectGetCurrentSection() == -1) {
            if (!mStream->ProjectOpenMainSection()) {
                SetStreamError();
                ok = false;
            } else {
                SetIsBeforeVersion6WithMainSection(false);
            }
        } else if (stream == nullptr) {
            mStream->FieldReadResetPosition();
        }
        if (ok && stream == nullptr && mStream->IsPasswordProtected()) {
            VString password;
            VQmtProperty option = options->GetOption("PASSWORD");
            if (option.IsValid())
                option.Get(&password, eQmtString);
            if (!mStream->CheckPassword(password)) {
                mError.SetLastErrorID(eWrongPassword);
                ok = false;
            }
        }
        if (ok && !mStream->IsBeforeVersion6()) {
            mError.SetLastError(eFileVersionNotSupportedYet,
                                "Files of this version keep their objects in a form that cannot be read yet");
            ok = false;
        }
    }

    scene.Clear();
    mNodeNames.clear();

    VQmtNode* root = scene.GetRootNode();
    if (ok)
        ok = ReadNode(scene);
    if (ok && root != nullptr)
        ok = ReadHierarchy(*root);
    if (ok && mOptions->GetBoolOption("CHARACTER", false))
        ok = ReadSceneGenericPersistenceSection(scene);
    if (ok && streamWasSound && mStream->GetLastErrorID() >= 0) {
        mError.SetLastError(eStreamError, mStream->GetLastErrorString());
        ok = false;
    }

    mStream = nullptr;
    mOptions = nullptr;
    progress->CloseSection();
    progress->ProgressDone();
    progress->Destroy(0);
    return ok;
}

// ---- "Model" records -------------------------------------------------------------------------

bool VQmtReaderQmt::ReadNode(VQmtScene& scene)
{
    const int count = mStream->FieldGetInstanceCount("Model");
    if (mImporter != nullptr)
        mImporter->ProgressUpdate(nullptr, "Retrieving models", nullptr, 0.0f);
    for (int i = 0; i < count; ++i) {
        if (mImporter != nullptr)
            mImporter->ProgressUpdate(nullptr, nullptr, nullptr, static_cast<float>(i * 100.0 / count));
        if (!mStream->FieldReadBegin("Model"))
            break;
        const VString name = NameWithoutClassPrefix(mStream->FieldReadC());
        VQmtNode* node = VQmtNode::Create(&scene, name);
        if (node == nullptr) {
            mStream->FieldReadEnd();
            continue;
        }
        mNodeNames.emplace(std::string(name.Buffer()), node);
        if (mStream->FieldReadBlockBegin()) {
            ReadVQmtNode(*node);
            mStream->FieldReadBlockEnd();
            mObjectMap.emplace(std::string(name.Buffer()), node);
        }
        mStream->FieldReadEnd();
    }
    return true;
}

bool VQmtReaderQmt::ReadVQmtNode(VQmtNode& node)
{
    mStream->FieldReadI("Version", 100);
    ReadVQmtNodeShading(node);
    ReadVQmtNodeCullingType(node);
    ReadVQmtNodeChildrenName(node);
    ReadVQmtNodeAttribute(node);
    node.SetMultiLayer(mStream->FieldReadI("MultiLayer", 1) != 0);
    const int multiTake = mStream->FieldReadI("MultiTake", 0);
    if (multiTake >= VQmtNode::eOldMultiTake && multiTake <= VQmtNode::eMultiTakeAll)
        node.SetMultiTakeMode(static_cast<VQmtNode::EMultiTakeMode>(multiTake));
    ReadVQmtNodeDefaultAttributes(node);
    return true;
}

bool VQmtReaderQmt::ReadVQmtNodeShading(VQmtNode& node)
{
    node.SetVisibility(true);
    const char* hidden = mStream->FieldReadC("Hidden", "");
    if (hidden != nullptr && strcasecmp(hidden, "True") == 0)
        node.SetVisibility(false);
    node.SetShadingMode(VQmtNode::eHardShading);
    node.SetShadingMode(ShadingMode(mStream->FieldReadCH("Shading", '\0')));
    return true;
}

bool VQmtReaderQmt::ReadVQmtNodeCullingType(VQmtNode& node)
{
    const char* culling = mStream->FieldReadC("Culling", "CullingOff");
    const std::string text = culling != nullptr ? culling : "";
    node.mCullingType = text == "CullingOnCCW"  ? VQmtNode::eCullingOnCCW
                        : text == "CullingOnCW" ? VQmtNode::eCullingOnCW
                                                : VQmtNode::eCullingOff;
    return true;
}

bool VQmtReaderQmt::ReadVQmtNodeChildrenName(VQmtNode& node)
{
    if (!mStream->FieldReadBegin("Children"))
        return true;
    for (int count = mStream->FieldReadGetCount(), i = 0; i < count; ++i) {
        const char* value = mStream->FieldReadC();
        if (value == nullptr || value[0] == '\0')
            break;
        VString name = NameWithoutClassPrefix(value);
        node.AddChildName(const_cast<char*>(name.Buffer()));
    }
    mStream->FieldReadEnd();
    return true;
}

bool VQmtReaderQmt::ReadVQmtNodeAttribute(VQmtNode& node)
{
    const char* typeValue = mStream->FieldReadC("Type", "");
    const std::string type = typeValue != nullptr ? typeValue : "";
    if (type == "Null") {
        VQmtNull* null = VQmtNull::Create(&mManager, "");
        if (mStream->FieldReadBegin("Properties")) {
            if (mStream->FieldReadBlockBegin()) {
                if (mStream->FieldReadBegin("Size")) {
                    null->Size.Set(mStream->FieldReadD());
                    mStream->FieldReadEnd();
                }
                mStream->FieldReadBlockEnd();
            }
            mStream->FieldReadEnd();
        }
        node.SetNodeAttribute(null);
        return true;
    }
    static const std::pair<const char*, VQmtSkeleton::ESkeletonType> kSkeletons[] = {
        {"Root", VQmtSkeleton::eRoot},
        {"Limb", VQmtSkeleton::eLimb},
        {"LimbNode", VQmtSkeleton::eLimbNode},
        {"Effector", VQmtSkeleton::eEffector},
    };
    for (const auto& [name, skeletonType] : kSkeletons) {
        if (type != name)
            continue;
        VQmtSkeleton* skeleton = VQmtSkeleton::Create(&mManager, "");
        skeleton->SetSkeletonType(skeletonType);
        if (skeletonType == VQmtSkeleton::eLimb && mStream->FieldReadBegin("LimbLength")) {
            skeleton->SetLimbLength(mStream->FieldReadD());
            mStream->FieldReadEnd();
        }
        if (skeletonType == VQmtSkeleton::eLimbNode && mStream->FieldGetInstanceCount("Properties") == 0) {
            if (mStream->FieldReadBegin("Size")) {
                skeleton->SetLimbNodeSize(mStream->FieldReadD() * 100.0);
                mStream->FieldReadEnd();
            }
        } else if (skeletonType != VQmtSkeleton::eEffector) {
            ReadSkeletonProperties(mStream, *skeleton, skeletonType != VQmtSkeleton::eRoot);
        }
        node.SetNodeAttribute(skeleton);
        return true;
    }
    // Other attributes are not read yet: the node keeps none.
    return true;
}

bool VQmtReaderQmt::ReadVQmtNodeDefaultAttributes(VQmtNode& node)
{
    VFCurveNode* root = PrepareTransformChannels(node, false);
    if (root == nullptr)
        return true;
    // One "Channel" after the other, until a call reads none.
    const int count = mStream->FieldGetInstanceCount("Channel");
    for (int i = 0; i < count; ++i) {
        if (VFCurveNodeCreate(mStream, root, true, true, false) == nullptr)
            break;
    }
    // The transform's default values become the node's local transform.
    static const char* const kChannels[] = {"T", "R", "S"};
    for (int i = 0; i < 3; ++i) {
        VFCurveNode* channel = root->FindRecursive(kChannels[i]);
        if (channel == nullptr || channel->GetCount() != 3)
            continue;
        // Component by component: a file may hang more below a component.
        double values[3] = {};
        for (int k = 0; k < 3; ++k) {
            const VFCurve* curve = channel->Get(k) != nullptr ? channel->Get(k)->FCurveGet() : nullptr;
            values[k] = curve != nullptr ? curve->GetValue() : 0.0;
        }
        const VQmtVector4 vector(values[0], values[1], values[2]);
        if (i == 0)
            node.SetDefaultT(vector);
        else if (i == 1)
            node.SetDefaultR(vector);
        else
            node.SetDefaultS(vector);
    }
    return true;
}

bool VQmtReaderQmt::ReadHierarchy(VQmtNode& root)
{
    // Children by name, in sorted node order; a name that would make a loop
    // is refused by AddChild and its node goes under the root below.
    for (const auto& [name, node] : mNodeNames) {
        for (unsigned int count = node->GetChildNameCount(), i = 0; i < count; ++i) {
            const char* childName = node->GetChildName(i);
            if (childName == nullptr)
                continue;
            const auto found = mNodeNames.find(childName);
            if (found != mNodeNames.end() && found->second != node)
                node->AddChild(found->second);
        }
    }
    for (const auto& [name, node] : mNodeNames) {
        if (node->GetParent() == nullptr)
            root.AddChild(node);
    }
    return true;
}

// ---- "SceneGenericPersistence" ---------------------------------------------------------------

bool VQmtReaderQmt::ReadSceneGenericPersistenceSection(VQmtScene& scene)
{
    if (!mStream->FieldReadBegin("SceneGenericPersistence"))
        return true;
    bool ok = true;
    if (mStream->FieldReadBlockBegin()) {
        ok = ReadCharacterPose(scene);
        mStream->FieldReadBlockEnd();
    }
    mStream->FieldReadEnd();
    return ok;
}

bool VQmtReaderQmt::ReadCharacterPose(VQmtScene& scene)
{
    // Only a pose nested too deep fails the read; any other pose whose
    // scene does not read is dropped.
    bool ok = true;
    for (int count = mStream->FieldGetInstanceCount("Pose"), i = 0; i < count && ok; ++i) {
        if (!mStream->FieldReadBegin("Pose"))
            break;
        const VString name = NameWithoutClassPrefix(mStream->FieldReadC());
        if (mStream->FieldReadBlockBegin()) {
            const char* type = mStream->FieldReadC("Type", "");
            if (type != nullptr && std::strcmp(type, "CharacterPose") == 0 && mStream->FieldReadBegin("PoseScene")) {
                if (!PoseSceneDepth::CanEnter()) {
                    mError.SetLastError(eFileCorrupted, PoseSceneDepth::kTooDeep);
                    ok = false;
                } else if (!mStream->FieldReadBlockBegin()) {
                    if (mStream->GetLastErrorID() == VQmt::eFileCorrupted) {
                        mError.SetLastError(eFileCorrupted, "A character pose's scene is damaged");
                        ok = false;
                    }
                } else {
                    const int index = scene.CreateCharacterPose(name);
                    if (index != -1) {
                        PoseSceneDepth depth;
                        VQmtCharacterPose* pose = scene.GetCharacterPose(index);
                        if (pose == nullptr || !ReadVQmtCharacterPose(*pose)) {
                            scene.DestroyCharacterPose(index);
                            // Too deep or damaged fails every read around.
                            if (PoseSceneDepth::IsTooDeep(GetLastErrorString()) ||
                                mStream->GetLastErrorID() == VQmt::eFileCorrupted)
                                ok = false;
                        }
                    }
                    mStream->FieldReadBlockEnd();
                }
                mStream->FieldReadEnd();
            }
            mStream->FieldReadBlockEnd();
        }
        mStream->FieldReadEnd();
    }
    return ok;
}

bool VQmtReaderQmt::ReadVQmtCharacterPose(VQmtCharacterPose& pose)
{
    return ReadPoseScene(mManager, *mStream, pose, mError);
}
