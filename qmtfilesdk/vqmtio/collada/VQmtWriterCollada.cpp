#include "vqmtio/collada/VQmtWriterCollada.h"

#include <libxml/xmlsave.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include "base/core/QmtSdkMemory.h"
#include "base/diagnostics/VQmtUserNotification.h"
#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "object/VQmtSdkManager.h"
#include "base/math/VPLRotationOrder.h"
#include "object/VQmtDocumentInfo.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/graph/VQmtGlobalSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptionsColladaWriter.h"
#include "vqmtio/collada/VColladaAim.h"
#include "vqmtio/collada/VColladaReadUtilities.h"
#include "vqmtio/collada/VColladaRawText.h"
#include "vqmtio/collada/VColladaWriteUtilities.h"
#include "vqmtio/collada/VColladaWriterHelpers.h"


using namespace colladawriter;

VQmtWriterCollada::VQmtWriterCollada(VQmtSdkManager& manager) : VQmtWriter(manager) {}

VQmtWriterCollada::~VQmtWriterCollada()
{
    FileClose();
    // A write stopped half-way (out of memory) may leave libraries that were
    // not linked into the document yet.
    for (xmlNode* library :
         {mImages, mMaterials, mEffects, mGeometries, mControllers, mAnimations, mLights, mCameras, mVisualScenes}) {
        if (library != nullptr && library->parent == nullptr)
            xmlFreeNode(library);
    }
    if (mDocument != nullptr)
        xmlFreeDoc(mDocument);
}

bool VQmtWriterCollada::FileCreate(const char* fileName)
{
    FileClose();
    NoteFileBegun();
    if (fileName == nullptr || *fileName == '\0') {
        mError.SetLastError(eFileNotOpened, "File not opened: no file name");
        return false;
    }
    mDescriptor = mReplacement.Begin(fileName, VFileReplacement::NewFileMode(fileName));
    if (mDescriptor < 0) {
        mError.SetLastError(eFileNotOpened, ("File not opened: \"" + std::string(fileName) + "\": " +
                                             mReplacement.GetReason()).c_str());
        return false;
    }
    mFileName = fileName;
    return true;
}

bool VQmtWriterCollada::FileClose()
{
    if (mDescriptor >= 0) {
        close(mDescriptor);
        mDescriptor = -1;
    }
    if (mReplacement.IsActive())
        mReplacement.Discard();
    mFileName.clear();
    return true;
}

bool VQmtWriterCollada::IsFileOpen()
{
    return mReplacement.IsActive();
}

VQmtStreamOptions* VQmtWriterCollada::GetWriteOptions()
{
    return VQmtStreamOptionsColladaWriter::Create(&mManager, "");
}

bool VQmtWriterCollada::PreprocessScene(VQmtScene&)
{
    return true;
}

bool VQmtWriterCollada::PostprocessScene(VQmtScene&)
{
    return false;
}

void VQmtWriterCollada::AddNotificationWarning(const std::string& text)
{
    if (VQmtUserNotification* notification = mManager.GetUserNotification())
        notification->AddDetail(kReadWriteEntry, VString(("Warning: " + text).c_str()));
    AddWarning(text.c_str());
    mMessage += ("Warning: " + text + "\n").c_str();
}

void VQmtWriterCollada::AddNotificationError(const std::string& text)
{
    if (VQmtUserNotification* notification = mManager.GetUserNotification())
        notification->AddDetail(kReadWriteEntry, VString(("ERROR: " + text).c_str()));
    mMessage += ("ERROR: " + text + "\n").c_str();
    mFailed = true;
}

std::string VQmtWriterCollada::DateText(long long seconds)
{
    const time_t when = static_cast<time_t>(seconds);
    struct tm parts;
    if (gmtime_r(&when, &parts) == nullptr)
        return "1970-01-01T00:00:00Z";
    char text[64];
    std::snprintf(text, sizeof(text), "%d-%02d-%02dT%02d:%02d:%02dZ", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

std::string VQmtWriterCollada::MakeId(const std::string& name)
{
    // A Collada file is UTF-8 text: names keep their characters beyond
    // ASCII where an id may hold them.
    // The id is made of the name as the document holds it (NameText).
    std::string base = DAE_IdText(XmlText(name));
    if (base.empty())
        base = "_";
    std::string id = base;
    for (int n = 1; mIds.count(id) != 0; ++n)
        id = base + "_" + std::to_string(n);
    mIds.insert(id);
    return id;
}

void VQmtWriterCollada::SetName(xmlNode* element, const std::string& name)
{
    // The name as written, in a "name" attribute, which holds any text but
    // bytes that are no UTF-8 characters (read as Latin-1) and control
    // characters (left out): a name so changed is counted, and the first
    // named.
    const std::string written = XmlText(name);
    if (written != name && mChangedNames.insert(name).second && mChangedNames.size() == 1)
        mFirstChangedName = std::make_pair(name, written);
    Attribute(element, "name", written);
}

std::string VQmtWriterCollada::NodeId(VQmtNode* node)
{
    auto found = mNodeIds.find(node);
    if (found != mNodeIds.end())
        return found->second;
    const std::string id = MakeId(node->GetName());
    mNodeIds[node] = id;
    return id;
}

xmlNode* VQmtWriterCollada::Library(xmlNode*& library, const char* name)
{
    // Elements are made in the document from the start (those below take
    // it from their parent): linking an element made outside it would have
    // the XML library set the document on its whole subtree by recursion,
    // a level of stack for each level of the hierarchy.
    if (library == nullptr)
        library = xmlNewDocNode(mDocument, nullptr, X(name), nullptr);
    return library;
}

bool VQmtWriterCollada::Write(VQmtDocument* document, VQmtStreamOptions* options)
{
    if (document == nullptr) {
        mError.SetLastErrorID(eInvalidDocumentHandle);
        return false;
    }
    VQmtScene* scene = dynamic_cast<VQmtScene*>(document);
    if (scene == nullptr) {
        mError.SetLastErrorID(eUnsupportedDocumentType);
        return false;
    }
    if (options == nullptr || !options->Is(VQmtStreamOptionsColladaWriter::ClassId)) {
        mError.SetLastErrorID(eStreamOptionsNotSet);
        return false;
    }
    if (mDescriptor < 0) {
        mError.SetLastErrorID(eFileNotOpened);
        return false;
    }
    mScene = scene;
    mSingleMatrix = options->GetBoolOption("SINGLE MATRIX", false);
    mTriangulate = options->GetBoolOption("TRIANGULATE", false);
    mFramePeriod = static_cast<VQmtStreamOptionsColladaWriter*>(options)->GetFramePeriod().GetSecondDouble();
    // A frame rate that gives no usable period samples at 30 frames a second.
    if (!(mFramePeriod >= 1e-6 && mFramePeriod <= 3600.0))
        mFramePeriod = 1.0 / 30.0;
    mFailed = false;
    mIds.clear();
    mChangedNames.clear();
    mFirstChangedName = std::make_pair(std::string(), std::string());
    mNodeIds.clear();
    mMaterialIds.clear();
    mMorphIds.clear();
    mMorphShapes.clear();
    mShading.clear();
    mDefaultMaterialIds.clear();
    mImageIds.clear();
    mAttributeIds.clear();
    mViewIds.clear();
    mAimed.clear();
    mAimConstrained = VColladaAim::AimConstrained(*scene);
    mWrittenCurves.clear();
    mGeometries = mMaterials = mEffects = mVisualScenes = mCameras = mLights = mControllers = mAnimations = mImages = nullptr;

    xmlResetLastError();
    mDocument = xmlNewDoc(X("1.0"));
    xmlNode* root = mDocument != nullptr ? xmlNewDocNode(mDocument, nullptr, X("COLLADA"), nullptr) : nullptr;
    if (root == nullptr) {
        if (mDocument != nullptr)
            xmlFreeDoc(mDocument);
        mDocument = nullptr;
        mScene = nullptr;
        mError.SetLastError(eFileNotCreated, DAE_XmlRanOutOfMemory() ? "File not created: out of memory"
                                                                     : "File not created: the document could not be made");
        return false;
    }
    xmlDocSetRootElement(mDocument, root);
    Attribute(root, "xmlns", "http://www.collada.org/2005/11/COLLADASchema");
    Attribute(root, "version", "1.4.1");
    DAE_TakeNonFiniteCount();
    VColladaRawText::TakeBeyondFloat();
    ExportAsset(root, scene->GetDocumentInfo());
    xmlNode* asset = root->children;
    const bool exported = ExportScene(root);
    for (int i = 0; exported && i < scene->GetRootNode()->GetChildCount(false); ++i)
        ExportAnimation(scene->GetRootNode()->GetChild(i));
    ExportSceneAmbient();
    LinkLibraries(root, asset);
    WarnChangedNames(static_cast<long>(mChangedNames.size()), mFirstChangedName.first, mFirstChangedName.second,
                     "Collada");
    if (const long nonFinite = DAE_TakeNonFiniteCount())
        AddNotificationWarning(std::to_string(nonFinite) + " values that are not finite numbers were written as 0.");
    const VColladaRawText::BeyondFloat beyond = VColladaRawText::TakeBeyondFloat();
    if (beyond.mCount > 0) {
        char first[32];
        std::snprintf(first, sizeof(first), "%g", beyond.mFirst);
        AddNotificationWarning(std::to_string(beyond.mCount) + (beyond.mCount == 1 ? " value is" : " values are") +
                               " beyond the single precision of Collada numbers (the first is " + first +
                               "): written as the largest single-precision number of its sign, " +
                               (beyond.mFirst < 0.0 ? "-" : "") + "3.40282e+38.");
    }

    // The document goes to the file as it is formatted, a bounded buffer at
    // a time: its text is never held whole beside the tree.
    // libxml2 leaves out of the tree what it had no memory for and says so
    // only in its error report: such a tree is never saved.
    int error = 0;
    DAE_WriteResult result = eDAE_WriteNotMade;
    if (exported && DAE_XmlRanOutOfMemory())
        result = eDAE_WriteOutOfMemory;
    else if (exported)
        result = DAE_WriteDocument(mDocument, mDescriptor, &error);
    xmlFreeDoc(mDocument);
    mDocument = nullptr;
    mScene = nullptr;
    if (result == eDAE_WriteNotMade || result == eDAE_WriteOutOfMemory) {
        mError.SetLastError(eFileNotCreated, result == eDAE_WriteOutOfMemory
                                                 ? "File not created: out of memory"
                                                 : "File not created: the document could not be made");
        return false;
    }
    bool written = result == eDAE_WriteDone;
    if (close(mDescriptor) != 0 && written) {
        written = false;
        error = errno;
    }
    mDescriptor = -1;
    // A document made while memory ran short may lack what could not be
    // held: it never replaces the target. The exporter gives the reason.
    if (RanShortSinceFileBegun()) {
        mReplacement.Discard();
        return false;
    }
    if (!written || !mReplacement.Commit()) {
        const std::string reason = written ? mReplacement.GetReason() : std::strerror(error);
        mReplacement.Discard();
        mError.SetLastError(eOutOfDiskSpace, ("File not written: " + reason).c_str());
        return false;
    }
    return true;
}

void VQmtWriterCollada::ExportAsset(xmlNode* root, const VQmtDocumentInfo* info)
{
    // The texts of the document's information that it gives, in the
    // schema's order: author, tool and comments in the contributor; then
    // the dates with the keywords between them, revision, subject, title.
    auto text = [info](const VString VQmtDocumentInfo::*member) {
        return info != nullptr ? std::string(static_cast<const char*>(info->*member)) : std::string();
    };
    auto optional = [](xmlNode* parent, const char* name, const std::string& value) {
        if (!value.empty())
            Child(parent, name, value);
    };
    xmlNode* asset = Child(root, "asset");
    xmlNode* contributor = Child(asset, "contributor");
    optional(contributor, "author", text(&VQmtDocumentInfo::mAuthor));
    Child(contributor, "authoring_tool", DAE_AuthoringTool);
    optional(contributor, "comments", text(&VQmtDocumentInfo::mComment));
    // The time of the write; SOURCE_DATE_EPOCH stands in for it when set, so
    // that a build gives the same bytes.
    long long seconds = static_cast<long long>(std::time(nullptr));
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
        char* end = nullptr;
        const long long value = std::strtoll(epoch, &end, 10);
        if (end != epoch && *end == '\0' && value >= 0)
            seconds = value;
    }
    const std::string date = DateText(seconds);
    Child(asset, "created", date);
    optional(asset, "keywords", text(&VQmtDocumentInfo::mKeywords));
    Child(asset, "modified", date);
    optional(asset, "revision", text(&VQmtDocumentInfo::mRevision));
    optional(asset, "subject", text(&VQmtDocumentInfo::mSubject));
    optional(asset, "title", text(&VQmtDocumentInfo::mTitle));

    VQmtGlobalSettings& settings = *mScene->GetGlobalSettings();
    xmlNode* unit = Child(asset, "unit");
    Attribute(unit, "meter", DAE_NumberText(settings.GetSystemUnit().GetScaleFactor() / 100.0));
    const VQmtAxisSystem axes = settings.GetAxisSystem();
    int sign = 1;
    const int up = axes.GetUpVector(sign);
    const char* upText = "Y_UP";
    if (up == VQmtAxisSystem::XAxis)
        upText = "X_UP";
    else if (up == VQmtAxisSystem::ZAxis)
        upText = "Z_UP";
    else if (up != VQmtAxisSystem::YAxis)
        AddNotificationWarning("Invalid up-axis: default Y up is used");
    if (sign < 0)
        AddNotificationWarning("Invalid direction for up-axis: exporter should convert scene.");
    if (axes.GetCoorSystem() != VQmtAxisSystem::RightHanded)
        AddNotificationWarning("Axis system is Left Handed: exporter should convert scene.");
    Child(asset, "up_axis", upText);
}

void VQmtWriterCollada::LinkLibraries(xmlNode* root, xmlNode* asset)
{
    xmlNode* const libraries[] = {mImages, mMaterials, mEffects, mGeometries, mControllers, mAnimations, mLights, mCameras, mVisualScenes};
    xmlNode* last = asset;
    for (xmlNode* library : libraries) {
        if (library == nullptr)
            continue;
        if (last != nullptr)
            last = xmlAddNextSibling(last, library);
        else
            last = xmlAddChild(root, library);
    }
    mGeometries = mMaterials = mEffects = mVisualScenes = mCameras = mLights = mControllers = mAnimations = mImages = nullptr;
}
