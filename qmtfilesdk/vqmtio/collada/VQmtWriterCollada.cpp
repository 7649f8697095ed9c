#include "vqmtio/collada/VQmtWriterCollada.h"

#include <libxml/xmlsave.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "base/core/QmtSdkMemory.h"
#include "base/diagnostics/VQmtUserNotification.h"
#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "object/VQmtSdkManager.h"
#include "base/math/VPLRotationOrder.h"
#include "base/math/VQmtQuaternion.h"
#include "base/math/VQmtXMatrix.h"
#include "object/VQmtDocumentInfo.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtGeometryConverter.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/geometry/VQmtPatch.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/graph/VQmtGlobalLightSettings.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtLayerElementVertexColor.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtGlobalSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfaceLambert.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "vqmtio/VQmtStreamOptionsColladaWriter.h"
#include "vqmtio/collada/VColladaAim.h"
#include "vqmtio/collada/VColladaRawText.h"
#include "vqmtio/collada/VColladaReadUtilities.h"
#include "vqmtio/collada/VColladaWriteUtilities.h"

namespace {
typedef VQmtLayerElement E;

const xmlChar* X(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

// The text as XML takes it: bytes that are not UTF-8 read as Latin-1, and
// the control characters that XML does not allow left out.
std::string XmlText(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        for (size_t k = 1; length > 1 && k < length; ++k)
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                length = 0;
        if (length == 0) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
            ++i;
        } else {
            if (length > 1 || c >= 0x20 || c == '\t' || c == '\n' || c == '\r')
                out.append(text, i, length);
            i += length;
        }
    }
    return out;
}

// An element made apart from the document: freed unless it joins the
// document, also when memory runs out on the way.
using XmlNodeHeld = std::unique_ptr<xmlNode, void (*)(xmlNode*)>;

// Whether a text goes into the document as it is: printable ASCII, tabs and
// line feeds, nothing that XML escapes. The long index lists are such texts.
bool IsPlainText(const std::string& text)
{
    for (const char c : text) {
        if (!((c >= 0x20 && c < 0x7F && c != '&' && c != '<' && c != '>') || c == '\t' || c == '\n'))
            return false;
    }
    return true;
}

// A child element whose text is escaped as XML needs. A plain text is
// copied into the document once, without the copies escaping makes.
xmlNode* Child(xmlNode* parent, const char* name, const std::string& text = std::string())
{
    if (!text.empty() && text.size() <= size_t(INT_MAX) && IsPlainText(text)) {
        xmlNode* child = xmlNewChild(parent, nullptr, X(name), nullptr);
        if (child != nullptr)
            xmlNodeAddContentLen(child, X(text.c_str()), static_cast<int>(text.size()));
        return child;
    }
    return xmlNewTextChild(parent, nullptr, X(name), text.empty() ? nullptr : X(XmlText(text).c_str()));
}

void Attribute(xmlNode* element, const char* name, const std::string& value)
{
    xmlNewProp(element, X(name), X(XmlText(value).c_str()));
}

std::string VectorText(const VQmtVector4& v)
{
    return DAE_NumberText(v[0]) + " " + DAE_NumberText(v[1]) + " " + DAE_NumberText(v[2]);
}

template <class T>
std::vector<T> Items(const VQmtLayerElementArrayTemplate<T>& array)
{
    const int count = array.GetCount();
    std::vector<T> items(static_cast<size_t>(count > 0 ? count : 0));
    if (count > 0)
        items.resize(static_cast<size_t>(array.GetRange(0, count, items.data())));
    return items;
}

bool NotZero(const VQmtVector4& v)
{
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(v[i]) < 1e-6))
            return true;
    return false;
}

bool NotValue(const VQmtVector4& v, double value)
{
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(v[i] - value) < 1e-6))
            return true;
    return false;
}

// Whether a curve of the property's channel has keys in the current take.
bool Animated(VQmtProperty& property, const char* channel)
{
    VFCurve* curve = property.GetVFCurve(channel);
    return curve != nullptr && curve->KeyGetCount() > 0;
}

bool AnyAnimated(VQmtProperty& property)
{
    return Animated(property, "X") || Animated(property, "Y") || Animated(property, "Z");
}

bool AngleWritten(double angle)
{
    return !(std::fabs(angle) < 1e-6);
}

// How the items of a layer element are found for one corner: the item
// number in the element's direct array, or -1 when the element names none.
class CornerItems
{
public:
    template <class T>
    explicit CornerItems(const VQmtLayerElementTemplate<T>* element)
    {
        if (element == nullptr)
            return;
        mCount = element->GetDirectArray().GetCount();
        mMapping = element->GetMappingMode();
        mReference = element->GetReferenceMode();
        if (mReference != E::eDirect)
            mIndex = Items(element->GetIndexArray());
    }

    bool Present() const { return mCount > 0; }

    int At(int corner, int point, int polygon) const
    {
        int at = -1;
        switch (mMapping) {
        case E::eByVertice:
            at = point;
            break;
        case E::eByPolygonVertex:
            at = corner;
            break;
        case E::eByPolygon:
            at = polygon;
            break;
        case E::eAllSame:
            at = 0;
            break;
        default:
            return -1;
        }
        if (mReference != E::eDirect)
            at = at >= 0 && static_cast<size_t>(at) < mIndex.size() ? mIndex[static_cast<size_t>(at)] : -1;
        return at >= 0 && at < mCount ? at : -1;
    }

private:
    int mCount = 0;
    E::EMappingMode mMapping = E::eNoMappingInformation;
    E::EReferenceMode mReference = E::eDirect;
    std::vector<int> mIndex;
};

// The rotations of a rotation order, outermost first.
const int kRotationAxes[7][3] = {{2, 1, 0}, {1, 2, 0}, {0, 2, 1}, {2, 0, 1}, {1, 0, 2}, {0, 1, 2}, {2, 1, 0}};
const char* const kAxisText[3] = {"1 0 0 ", "0 1 0 ", "0 0 1 "};
const char* const kRotateSid[3] = {"rotateX", "rotateY", "rotateZ"};
const char* const kChannel[3] = {"X", "Y", "Z"};
// The user notification's entry of reading and writing files.
const int kReadWriteEntry = 6;
// The node that turns a camera or light from our view axis to Collada's
// is named after its node with this suffix; the turn in degrees.
const char* const kViewSuffix = "-View";
const double kViewTurn = -90.0;
// The texture channels: the layer element type of each and the parameter
// of the effect that its textures stand in.
const int kDiffuseChannel = 1;
const E::ELayerElementType kTextureTypes[6] = {E::eAmbientTextures,    E::eDiffuseTextures,  E::eEmissiveTextures,
                                               E::eReflectionTextures, E::eSpecularTextures, E::eTransparentTextures};
const char* const kChannelNames[6] = {"ambient", "diffuse", "emission", "reflective", "specular", "transparent"};

// A texture without a file name is the placeholder that readers give the
// untextured polygons of a textured mesh: it is no texture, so those
// polygons keep their own material and no image is written for it.
bool IsPlaceholder(const VQmtTexture* texture)
{
    return texture->GetFileName() == nullptr || *texture->GetFileName() == '\0';
}
} // namespace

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
    std::string base = DAE_IdText(name);
    if (base.empty())
        base = "_";
    std::string id = base;
    for (int n = 1; mIds.count(id) != 0; ++n)
        id = base + "_" + std::to_string(n);
    mIds.insert(id);
    return id;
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
    if (library == nullptr)
        library = xmlNewNode(nullptr, X(name));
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
    xmlNode* root = xmlNewNode(nullptr, X("COLLADA"));
    xmlDocSetRootElement(mDocument, root);
    Attribute(root, "xmlns", "http://www.collada.org/2005/11/COLLADASchema");
    Attribute(root, "version", "1.4.1");
    DAE_TakeNonFiniteCount();
    ExportAsset(root, scene->GetDocumentInfo());
    xmlNode* asset = root->children;
    const bool exported = ExportScene(root);
    for (int i = 0; exported && i < scene->GetRootNode()->GetChildCount(false); ++i)
        ExportAnimation(scene->GetRootNode()->GetChild(i));
    ExportSceneAmbient();
    LinkLibraries(root, asset);
    if (const long nonFinite = DAE_TakeNonFiniteCount())
        AddNotificationWarning(std::to_string(nonFinite) + " values that are not finite numbers were written as 0.");

    // The document goes to the file as it is formatted, a bounded buffer at
    // a time: its text is never held whole beside the tree.
    int error = 0;
    const DAE_WriteResult result = exported ? DAE_WriteDocument(mDocument, mDescriptor, &error) : eDAE_WriteNotMade;
    xmlFreeDoc(mDocument);
    mDocument = nullptr;
    mScene = nullptr;
    if (result == eDAE_WriteNotMade) {
        // libxml2 gives up a document it has no memory for as any other.
        mError.SetLastError(eFileNotCreated, exported && DAE_XmlRanOutOfMemory()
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
    Child(contributor, "authoring_tool", "QMT COLLADA exporter");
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

bool VQmtWriterCollada::ExportScene(xmlNode* root)
{
    VQmtNode* top = mScene->GetRootNode();
    if (top == nullptr) {
        AddNotificationError("Could not export scene node.");
        return false;
    }
    const std::string id = MakeId(top->GetName());
    XmlNodeHeld held(xmlNewNode(nullptr, X("visual_scene")), xmlFreeNode);
    xmlNode* visualScene = held.get();
    Attribute(visualScene, "id", id);
    Attribute(visualScene, "name", id);
    for (int i = 0; i < top->GetChildCount(false); ++i)
        ExportNodeRecursive(visualScene, top->GetChild(i));
    // A visual scene needs a node.
    if (visualScene->children == nullptr) {
        xmlNode* empty = Child(visualScene, "node");
        Attribute(empty, "id", MakeId(id + "-empty"));
    }
    xmlNode* library = Library(mVisualScenes, "library_visual_scenes");
    xmlAddChild(library, held.release());
    xmlNode* sceneElement = Child(root, "scene");
    Attribute(Child(sceneElement, "instance_visual_scene"), "url", "#" + id);
    return !mFailed;
}

void VQmtWriterCollada::ExportNodeRecursive(xmlNode* parent, VQmtNode* node)
{
    const std::string id = NodeId(node);
    xmlNode* element = Child(parent, "node");
    Attribute(element, "id", id);
    Attribute(element, "name", id);
    ExportTransform(element, node);

    const VQmtVector4 translation = node->GetGeometricTranslation(VQmtNode::eSourcePivotSet);
    const VQmtVector4 rotation = node->GetGeometricRotation(VQmtNode::eSourcePivotSet);
    const VQmtVector4 scaling = node->GetGeometricScaling(VQmtNode::eSourcePivotSet);
    const bool pivot = NotZero(translation) || NotZero(rotation) || NotValue(scaling, 1.0);
    if (!pivot) {
        ExportNodeAttribute(element, node);
    } else {
        // The geometric transform applies to the attribute only: it goes
        // into a node of its own that holds the attribute's instance.
        xmlNode* inner = Child(element, "node");
        const std::string innerId = MakeId(id + "-Pivot");
        Attribute(inner, "id", innerId);
        Attribute(inner, "name", innerId);
        Child(inner, "translate", VectorText(translation));
        VQmtQuaternion turn;
        turn.ComposeSphericalXYZ(rotation);
        const double w = std::fmax(-1.0, std::fmin(1.0, turn[3]));
        const double angle = 2.0 * std::acos(w) * 180.0 / M_PI;
        const double length = std::sqrt(turn[0] * turn[0] + turn[1] * turn[1] + turn[2] * turn[2]);
        VQmtVector4 axis(0.0, 0.0, 1.0, 0.0);
        if (length > static_cast<double>(1e-6f))
            axis = VQmtVector4(turn[0] / length, turn[1] / length, turn[2] / length, 0.0);
        Child(inner, "rotate", VectorText(axis) + " " + DAE_NumberText(angle));
        if (NotValue(scaling, 1.0))
            Child(inner, "scale", VectorText(scaling));
        ExportNodeAttribute(inner, node);
    }
    for (int i = 0; i < node->GetChildCount(false); ++i)
        ExportNodeRecursive(element, node->GetChild(i));
}

bool VQmtWriterCollada::WritesMatrix(VQmtNode* node) const
{
    // A skinned mesh is placed by its joints and has no transform.
    return mSingleMatrix && !(node->GetMesh() != nullptr && ClusterCount(node->GetMesh()) > 0);
}

VQmtXMatrix VQmtWriterCollada::LocalMatrix(VQmtNode* node, VTime time)
{
    VQmtXMatrix local = node->GetGlobalFromCurrentTake(time, VQmtNode::eSourcePivotSet, false);
    if (VQmtNode* parent = node->GetParent())
        local = parent->GetGlobalFromCurrentTake(time, VQmtNode::eSourcePivotSet, false).Inverse() * local;
    return local;
}

void VQmtWriterCollada::ExportTransform(xmlNode* element, VQmtNode* node)
{
    // A skinned mesh is placed by its joints.
    if (node->GetMesh() != nullptr && ClusterCount(node->GetMesh()) > 0)
        return;
    if (WritesMatrix(node)) {
        Attribute(Child(element, "matrix", DAE_MatrixText(LocalMatrix(node, VTime(0)))), "sid", "matrix");
        return;
    }
    const VQmtNode::EPivotSet set = VQmtNode::eSourcePivotSet;
    auto translate = [&](const char* sid, const VQmtVector4& value) {
        Attribute(Child(element, "translate", VectorText(value)), "sid", sid);
    };
    auto rotate = [&](const char* sid, int axis, double angle) {
        Attribute(Child(element, "rotate", kAxisText[axis] + DAE_NumberText(angle)), "sid", sid);
    };
    VQmtVector4 t, r, s;
    node->GetDefaultT(t);
    node->GetDefaultR(r);
    node->GetDefaultS(s);
    const VQmtVector4 rotationOffset = node->GetRotationOffset(set);
    const VQmtVector4 rotationPivot = node->GetRotationPivot(set);
    const VQmtVector4 scalingOffset = node->GetScalingOffset(set);
    const VQmtVector4 scalingPivot = node->GetScalingPivot(set);
    // Without an active rotation the transform turns by the plain Euler XYZ
    // rotation: no rotation order, pre- or post-rotation.
    const bool rotationSpace = node->GetRotationActive();
    VQmtVector4 pre(0.0, 0.0, 0.0, 0.0), post(0.0, 0.0, 0.0, 0.0);
    if (rotationSpace && !node->GetUseRotationSpaceForLimitOnly(set)) {
        pre = node->GetPreRotation(set);
        post = node->GetPostRotation(set);
    }
    ERotationOrder order = eEULER_XYZ;
    if (rotationSpace)
        node->GetRotationOrder(set, order);
    const int orderIndex = order >= eEULER_XYZ && order <= eSPHERIC_XYZ ? static_cast<int>(order) : 0;

    if (NotZero(t) || AnyAnimated(node->LclTranslation))
        translate("translate", t);
    if (NotZero(rotationOffset))
        translate("rotatePivotTranslation", rotationOffset);
    if (NotZero(rotationPivot))
        translate("rotatePivot", rotationPivot);
    const char* const preSid[3] = {"jointOrientX", "jointOrientY", "jointOrientZ"};
    for (int axis = 2; axis >= 0; --axis)
        if (AngleWritten(pre[axis]))
            rotate(preSid[axis], axis, pre[axis]);
    for (int i = 0; i < 3; ++i) {
        const int axis = kRotationAxes[orderIndex][i];
        if (AngleWritten(r[axis]) || Animated(node->LclRotation, kChannel[axis]))
            rotate(kRotateSid[axis], axis, r[axis]);
    }
    const char* const postSid[3] = {"post-rotationX", "post-rotationY", "post-rotationZ"};
    for (int axis = 0; axis < 3; ++axis)
        if (AngleWritten(post[axis]))
            rotate(postSid[axis], axis, -post[axis]);
    if (NotZero(rotationPivot))
        translate("rotatePivotInverse", VQmtVector4(-rotationPivot[0], -rotationPivot[1], -rotationPivot[2], 0.0));
    if (NotZero(scalingOffset))
        translate("scalePivotTranslation", scalingOffset);
    if (NotZero(scalingPivot))
        translate("scalePivot", scalingPivot);
    if (NotValue(s, 1.0) || AnyAnimated(node->LclScaling))
        Attribute(Child(element, "scale", VectorText(s)), "sid", "scale");
    if (NotZero(scalingPivot))
        translate("scalePivotInverse", VQmtVector4(-scalingPivot[0], -scalingPivot[1], -scalingPivot[2], 0.0));
}

void VQmtWriterCollada::ExportNodeAttribute(xmlNode* element, VQmtNode* node)
{
    VQmtNodeAttribute* attribute = node->GetNodeAttribute();
    if (attribute == nullptr)
        return;
    const std::string lost = "Node " + std::string(node->GetName()) +
                             " will lose its geometric information. The node transforms will be saved.";
    switch (attribute->GetAttributeType()) {
    case VQmtNodeAttribute::eSkeleton:
        Attribute(element, "type", "JOINT");
        return;
    case VQmtNodeAttribute::eMesh:
        break;
    case VQmtNodeAttribute::eCamera: {
        const std::string id = ExportCamera(node);
        mAttributeIds[node] = id;
        if (!id.empty())
            Attribute(Child(ViewNode(element, node), "instance_camera"), "url", "#" + id);
        return;
    }
    case VQmtNodeAttribute::eLight: {
        const std::string id = ExportLight(node);
        mAttributeIds[node] = id;
        if (!id.empty())
            Attribute(Child(ViewNode(element, node), "instance_light"), "url", "#" + id);
        return;
    }
    case VQmtNodeAttribute::eNurb:
    case VQmtNodeAttribute::ePatch:
        AddNotificationWarning("Nurbs and Patches not supported by COLLADA. Node " + std::string(node->GetName()) +
             " will be triangulated.");
        break;
    case VQmtNodeAttribute::eNull:
        // A null is a plain group node: a node without an instance, nothing lost.
        return;
    case VQmtNodeAttribute::eMarker:
        AddNotificationWarning("Marker not supported by COLLADA. " + lost);
        return;
    case VQmtNodeAttribute::eCameraSwitcher:
        AddNotificationWarning("Camera switcher not supported by COLLADA. " + lost);
        return;
    default:
        AddNotificationWarning("Unknown geometry. " + lost);
        return;
    }
    // Surfaces, and meshes when triangles are asked for, are written as a
    // triangulated copy; the scene keeps its geometry.
    VQmtGeometryConverter converter(&mManager);
    VQmtMesh* mesh = node->GetMesh();
    VQmtMesh* copy = nullptr;
    if (VQmtPatch* patch = dynamic_cast<VQmtPatch*>(attribute))
        copy = converter.TriangulatePatch(patch);
    else if (VQmtNurb* nurb = dynamic_cast<VQmtNurb*>(attribute))
        copy = converter.TriangulateNurb(nurb);
    else if (mesh != nullptr && mTriangulate && !AllTriangles(*mesh))
        copy = converter.TriangulateMesh(mesh);
    if (copy == nullptr && attribute->GetAttributeType() != VQmtNodeAttribute::eMesh) {
        AddNotificationError("Could not triangulate node " + std::string(node->GetName()));
        return;
    }
    if (copy != nullptr)
        mesh = copy;
    if (mesh == nullptr) {
        AddNotificationError("Could not get mesh for node " + std::string(node->GetName()));
        return;
    }
    ExportMeshInstance(element, node, mesh);
    if (copy != nullptr)
        DestroyCopy(copy, dynamic_cast<VQmtGeometry*>(attribute));
}

xmlNode* VQmtWriterCollada::ViewNode(xmlNode* element, VQmtNode* node)
{
    // A camera looks down its node's X axis and a directional or spot light
    // shines down its -Y axis, where Collada's look down -Z. The turn
    // between the two stands on a node of its own that holds the instance,
    // so that the node's children keep their place in every reader.
    int axis = -1;
    VQmtCamera* camera = node->GetCamera();
    if (camera != nullptr) {
        axis = 1;
    } else if (const VQmtLight* light = node->GetLight()) {
        if (light->GetLightType() == VQmtLight::eInfinite || light->GetLightType() == VQmtLight::eSpot)
            axis = 0;
    }
    if (axis < 0)
        return element;
    const std::string viewId = MakeId(mNodeIds[node] + kViewSuffix);
    mViewIds[node] = viewId;
    xmlNode* view = Child(element, "node");
    Attribute(view, "id", viewId);
    Attribute(view, "name", viewId);
    // A target turns the camera or light towards it; the document has no
    // targets, so the turn stands first on the view node (sid "aim").
    if (VColladaAim::TargetOf(node) != nullptr) {
        VQmtXMatrix turn;
        if (VColladaAim::Turn(node, false, VTime(), turn)) {
            Attribute(Child(view, "matrix", DAE_MatrixText(turn)), "sid", "aim");
            mAimed.insert(node);
        } else {
            AddNotificationWarning(std::string(node->GetName()) +
                                   " stands on its target, which gives it no direction: it is written looking along "
                                   "its own rotation.");
        }
    } else if (mAimConstrained.count(node) != 0) {
        AddNotificationWarning(std::string(node->GetName()) +
                               " is turned by an aim constraint, which COLLADA cannot hold: it is written looking "
                               "along its own rotation.");
    }
    Attribute(Child(view, "rotate", kAxisText[axis] + DAE_NumberText(kViewTurn)), "sid", "view");
    // The camera's roll turns it about its line of sight (our X, the view
    // node's -Z).
    if (camera != nullptr) {
        VFCurve* roll = camera->Roll.GetVFCurve();
        if (AngleWritten(camera->Roll.Get()) || (roll != nullptr && roll->KeyGetCount() > 1))
            Attribute(Child(view, "rotate", "0 0 -1 " + DAE_NumberText(camera->Roll.Get())), "sid", "roll");
    }
    return view;
}

bool VQmtWriterCollada::AllTriangles(const VQmtMesh& mesh)
{
    for (int p = 0; p < mesh.GetPolygonCount(); ++p)
        if (mesh.GetPolygonSize(p) != 3)
            return false;
    return true;
}

void VQmtWriterCollada::DestroyCopy(VQmtMesh* copy, const VQmtGeometry* original)
{
    // What the copy made of its own: deformers, their clusters and shapes
    // that the original does not hold.
    std::set<const VQmtObject*> kept;
    for (int i = 0; original != nullptr && i < original->GetDeformerCount(); ++i) {
        const VQmtDeformer* deformer = original->GetDeformer(i);
        kept.insert(deformer);
        if (const VQmtSkin* skin = dynamic_cast<const VQmtSkin*>(deformer))
            for (int c = 0; c < skin->GetClusterCount(); ++c)
                kept.insert(skin->GetCluster(c));
    }
    for (int i = 0; original != nullptr && i < original->GetShapeCount(); ++i)
        kept.insert(original->GetShape(i));
    std::vector<VQmtObject*> made;
    for (int i = 0; i < copy->GetDeformerCount(); ++i) {
        VQmtDeformer* deformer = copy->GetDeformer(i);
        if (VQmtSkin* skin = dynamic_cast<VQmtSkin*>(deformer))
            for (int c = 0; c < skin->GetClusterCount(); ++c)
                made.push_back(skin->GetCluster(c));
        made.push_back(deformer);
    }
    for (int i = 0; i < copy->GetShapeCount(); ++i)
        made.push_back(copy->GetShape(i));
    // Clusters before their skin, all before the copy that holds them.
    std::set<VQmtObject*> destroyed;
    for (VQmtObject* object : made)
        if (object != nullptr && kept.count(object) == 0 && destroyed.insert(object).second)
            object->Destroy();
    copy->Destroy();
}

void VQmtWriterCollada::ExportMeshInstance(xmlNode* element, VQmtNode* node, VQmtMesh* mesh)
{
    const std::string geometryId = MakeId(mNodeIds[node] + "-lib");
    std::set<std::string> symbols;
    if (ExportGeometry(node, mesh, geometryId, nullptr, &symbols) == nullptr)
        return;
    std::string controller;
    if (mesh->GetShapeCount() > 0)
        controller = ExportMorph(node, mesh, geometryId);
    if (ClusterCount(mesh) > 0) {
        const std::string skin = ExportSkin(node, mesh, controller.empty() ? geometryId : controller);
        if (!skin.empty())
            controller = skin;
    }
    xmlNode* instance = Child(element, controller.empty() ? "instance_geometry" : "instance_controller");
    Attribute(instance, "url", "#" + (controller.empty() ? geometryId : controller));
    // The default materials of the textures that stand without the model's
    // material come first, then the node's materials.
    std::vector<std::string> bindings;
    // Only symbols that a primitive uses are bound.
    for (const std::string& id : DefaultMaterialsOfItems(mesh))
        if (symbols.count(id) != 0 && std::find(bindings.begin(), bindings.end(), id) == bindings.end())
            bindings.push_back(id);
    for (int i = 0; i < node->GetMaterialCount(); ++i) {
        auto found = mMaterialIds.find(node->GetMaterial(i));
        if (found != mMaterialIds.end() && symbols.count(found->second) != 0 &&
            std::find(bindings.begin(), bindings.end(), found->second) == bindings.end())
            bindings.push_back(found->second);
    }
    if (bindings.empty())
        return;
    xmlNode* common = Child(Child(instance, "bind_material"), "technique_common");
    for (const std::string& id : bindings) {
        xmlNode* bound = Child(common, "instance_material");
        Attribute(bound, "symbol", id);
        Attribute(bound, "target", "#" + id);
        // The texture coordinate set that each layer's textures name.
        for (int l = 0; l < mesh->GetLayerCount(); ++l) {
            if (mesh->GetLayer(l) == nullptr || mesh->GetLayer(l)->GetUVs(E::eDiffuseTextures) == nullptr)
                continue;
            xmlNode* input = Child(bound, "bind_vertex_input");
            Attribute(input, "semantic", "CHANNEL" + std::to_string(l));
            Attribute(input, "input_semantic", "TEXCOORD");
            Attribute(input, "input_set", std::to_string(l));
        }
    }
}

xmlNode* VQmtWriterCollada::ExportGeometry(VQmtNode* node, VQmtMesh* mesh, const std::string& id,
                                           const VQmtVector4* points, std::set<std::string>* symbols)
{
    const int pointCount = mesh->GetControlPointsCount();
    if (points == nullptr)
        points = mesh->GetControlPoints();
    const int positionCount = points != nullptr && pointCount > 0 ? pointCount : 0;
    for (int p = 0; p < positionCount; ++p)
        for (int i = 0; i < 3; ++i)
            if (!std::isfinite(points[p][i]))
                AddNotificationWarning("Node " + std::string(node->GetName()) + " has a position that is not a number; 0 is written.");
    // The positions are read from the mesh as they are written, a coordinate
    // that is not a number as 0.
    const auto readPositions = [points](int start, int count, VQmtVector4* items) {
        for (int k = 0; k < count; ++k) {
            items[k] = points[start + k];
            for (int i = 0; i < 3; ++i)
                if (!std::isfinite(items[k][i]))
                    items[k][i] = 0.0;
        }
        return count;
    };

    XmlNodeHeld held(xmlNewNode(nullptr, X("geometry")), xmlFreeNode);
    xmlNode* geometry = held.get();
    Attribute(geometry, "id", id);
    Attribute(geometry, "name", mNodeIds[node] + "Mesh");
    xmlNode* meshElement = Child(geometry, "mesh");
    DAE_ExportSource14(meshElement, (id + "-Position").c_str(), positionCount, readPositions);

    // The sources of every layer, and how a corner finds its item in each.
    struct Input
    {
        const char* mSemantic;
        std::string mSource;
        int mSet;
        CornerItems mItems;
    };
    std::vector<Input> inputs;
    const int layers = mesh->GetLayerCount();
    for (int pass = 0; pass < 3; ++pass) {
        for (int l = 0; l < layers; ++l) {
            const VQmtLayer* layer = mesh->GetLayer(l);
            if (layer == nullptr)
                continue;
            const std::string number = std::to_string(l);
            if (pass == 0 && layer->GetNormals() != nullptr) {
                CornerItems items(layer->GetNormals());
                if (!items.Present())
                    continue;
                const std::string source = id + "-Normal" + number;
                const VQmtLayerElementArrayTemplate<VQmtVector4>& normals = layer->GetNormals()->GetDirectArray();
                DAE_ExportSource14(meshElement, source.c_str(), normals.GetCount(),
                                   [&normals](int start, int count, VQmtVector4* items) {
                                       return normals.GetRange(start, count, items);
                                   });
                inputs.push_back(Input{"NORMAL", source, -1, items});
            } else if (pass == 1 && layer->GetUVs(E::eDiffuseTextures) != nullptr) {
                const VQmtLayerElementUV* uvs = layer->GetUVs(E::eDiffuseTextures);
                CornerItems items(uvs);
                if (!items.Present())
                    continue;
                const std::string source = id + "-UV" + number;
                DAE_ExportSource14(meshElement, source.c_str(), Items(uvs->GetDirectArray()));
                inputs.push_back(Input{"TEXCOORD", source, l, items});
            } else if (pass == 2 && layer->GetVertexColors() != nullptr) {
                CornerItems items(layer->GetVertexColors());
                if (!items.Present())
                    continue;
                const std::string source = id + "-VertexColors" + number;
                DAE_ExportSource14(meshElement, source.c_str(), Items(layer->GetVertexColors()->GetDirectArray()));
                inputs.push_back(Input{"COLOR", source, l, items});
            }
        }
    }
    xmlNode* vertices = Child(meshElement, "vertices");
    Attribute(vertices, "id", id + "-Vertex");
    DAE_AddInput14(vertices, "POSITION", (id + "-Position").c_str(), -1, -1);

    // Polygons go to the default material of their layer-0 diffuse texture
    // when it stands without the model's material, else to the material of
    // their layer-0 material item.
    const VQmtLayer* layer0 = layers > 0 ? mesh->GetLayer(0) : nullptr;
    const VQmtLayerElementMaterial* materialElement = layer0 != nullptr ? layer0->GetMaterials() : nullptr;
    const int materials = materialElement != nullptr ? node->GetMaterialCount() : 0;
    std::vector<int> materialIndices;
    if (materialElement != nullptr)
        materialIndices = Items(materialElement->GetIndexArray());
    const bool byPolygon = materialElement != nullptr && materialElement->GetMappingMode() == E::eByPolygon;
    auto polygonMaterial = [&](int polygon) -> int {
        if (materials <= 0)
            return -1;
        const int at = byPolygon ? polygon : 0;
        const int index = at < static_cast<int>(materialIndices.size()) ? materialIndices[static_cast<size_t>(at)] : 0;
        return index >= 0 && index < materials ? index : 0;
    };

    const int polygons = mesh->GetPolygonCount();
    std::vector<int> firstCorner(static_cast<size_t>(polygons) + 1, 0);
    for (int p = 0; p < polygons; ++p)
        firstCorner[static_cast<size_t>(p) + 1] = firstCorner[static_cast<size_t>(p)] + mesh->GetPolygonSize(p);

    const std::vector<std::string> itemDefaults = DefaultMaterialsOfItems(mesh);
    std::vector<std::string> defaults;
    for (const std::string& symbol : itemDefaults)
        if (!symbol.empty() && std::find(defaults.begin(), defaults.end(), symbol) == defaults.end())
            defaults.push_back(symbol);
    const CornerItems textureItems(layer0 != nullptr ? layer0->GetTextures(E::eDiffuseTextures) : nullptr);
    const int defaultGroups = static_cast<int>(defaults.size());
    std::vector<int> groupOf(static_cast<size_t>(polygons), defaultGroups);
    for (int p = 0; p < polygons; ++p) {
        const int item = mesh->GetPolygonSize(p) > 0
                             ? textureItems.At(firstCorner[static_cast<size_t>(p)], mesh->GetPolygonVertex(p, 0), p)
                             : -1;
        const std::string symbol = item >= 0 && static_cast<size_t>(item) < itemDefaults.size()
                                       ? itemDefaults[static_cast<size_t>(item)]
                                       : std::string();
        if (!symbol.empty())
            groupOf[static_cast<size_t>(p)] =
                static_cast<int>(std::find(defaults.begin(), defaults.end(), symbol) - defaults.begin());
        else if (materials > 0)
            groupOf[static_cast<size_t>(p)] = defaultGroups + polygonMaterial(p);
    }

    // The valid polygons of each group; a polygon that names no valid point
    // is left out.
    const int groups = defaultGroups + (materials > 0 ? materials : 1);
    std::vector<std::vector<int>> members(static_cast<size_t>(groups));
    for (int p = 0; p < polygons; ++p) {
        const int size = mesh->GetPolygonSize(p);
        bool named = size >= 3;
        for (int c = 0; named && c < size; ++c) {
            const int point = mesh->GetPolygonVertex(p, c);
            named = point >= 0 && point < pointCount;
        }
        if (!named) {
            AddNotificationWarning("Node " + std::string(node->GetName()) + ": polygon " + std::to_string(p) +
                 " names no valid point and is left out.");
            continue;
        }
        const int group = groupOf[static_cast<size_t>(p)];
        if (group >= 0 && group < groups)
            members[static_cast<size_t>(group)].push_back(p);
    }
    for (int group = 0; group < groups; ++group) {
        // A group without polygons writes no primitive (and binds nothing).
        const std::vector<int>& list = members[static_cast<size_t>(group)];
        if (list.empty())
            continue;
        std::string symbol;
        if (group < defaultGroups) {
            symbol = defaults[static_cast<size_t>(group)];
        } else if (materials > 0) {
            VQmtSurfaceMaterial* material = node->GetMaterial(group - defaultGroups);
            if (material == nullptr)
                continue;
            symbol = ExportMaterial(material);
        }
        if (symbols != nullptr && !symbol.empty())
            symbols->insert(symbol);
        // All triangles: one index list; otherwise a corner count per polygon
        // and one index list.
        bool triangles = true;
        for (int p : list)
            triangles = triangles && mesh->GetPolygonSize(p) == 3;
        xmlNode* element = Child(meshElement, triangles ? "triangles" : "polylist");
        if (!symbol.empty())
            Attribute(element, "material", symbol);
        Attribute(element, "count", std::to_string(list.size()));
        DAE_AddInput14(element, "VERTEX", (id + "-Vertex").c_str(), 0, -1);
        for (size_t i = 0; i < inputs.size(); ++i)
            DAE_AddInput14(element, inputs[i].mSemantic, inputs[i].mSource.c_str(), static_cast<int>(i) + 1,
                           inputs[i].mSet);
        // The lists go into the document as they are formatted, without copies.
        VColladaRawText text;
        if (!triangles) {
            text.Reserve(list.size() * 2);
            for (int p : list) {
                text.AppendInteger(mesh->GetPolygonSize(p));
                text.Append(' ');
            }
            text.DropLast();
            text.Attach(Child(element, "vcount"));
        }
        size_t corners = 0;
        for (int p : list)
            corners += static_cast<size_t>(mesh->GetPolygonSize(p));
        text.Reserve(corners * (inputs.size() + 1) * 8);
        for (int p : list) {
            const int size = mesh->GetPolygonSize(p);
            for (int c = 0; c < size; ++c) {
                const int point = mesh->GetPolygonVertex(p, c);
                text.AppendInteger(point);
                text.Append(' ');
                for (const Input& input : inputs) {
                    const int item = input.mItems.At(firstCorner[static_cast<size_t>(p)] + c, point, p);
                    // A corner without an item takes the first one, so the list keeps its shape.
                    text.AppendInteger(item >= 0 ? item : 0);
                    text.Append(' ');
                }
            }
        }
        text.DropLast();
        text.Attach(Child(element, "p"));
    }
    xmlNode* library = Library(mGeometries, "library_geometries");
    xmlAddChild(library, held.release());
    if (points == nullptr || points == mesh->GetControlPoints())
        ExportMeshTextures(node, mesh);
    return geometry;
}

std::string VQmtWriterCollada::ExportMaterial(VQmtSurfaceMaterial* material)
{
    auto found = mMaterialIds.find(material);
    if (found != mMaterialIds.end())
        return found->second;
    const std::string id = MakeId(static_cast<const char*>(material->GetNameWithoutNameSpacePrefix()));
    mMaterialIds[material] = id;
    xmlNode* technique = NewMaterial(id);

    auto colour = [](const qmtVectorTemplate3<double>& c, double factor) {
        return qmtVectorTemplate3<double>(c[0] * factor, c[1] * factor, c[2] * factor);
    };
    if (VQmtSurfaceLambert* lambert = dynamic_cast<VQmtSurfaceLambert*>(material)) {
        VQmtSurfacePhong* phong = dynamic_cast<VQmtSurfacePhong*>(material);
        xmlNode* shading = Child(technique, phong != nullptr ? "phong" : "lambert");
        mShading[id] = shading;
        DAE_AddParameter(shading, "emission", colour(lambert->EmissiveColor.Get(), lambert->EmissiveFactor.Get()));
        DAE_AddParameter(shading, "ambient", colour(lambert->AmbientColor.Get(), lambert->AmbientFactor.Get()));
        DAE_AddParameter(shading, "diffuse", colour(lambert->DiffuseColor.Get(), lambert->DiffuseFactor.Get()));
        if (phong != nullptr) {
            DAE_AddParameter(shading, "specular", colour(phong->SpecularColor.Get(), phong->SpecularFactor.Get()));
            DAE_AddParameter(shading, "shininess", phong->Shininess.Get());
            DAE_AddParameter(shading, "reflective", phong->ReflectionColor.Get());
            DAE_AddParameter(shading, "reflectivity", phong->ReflectionFactor.Get());
        }
        DAE_AddParameter(shading, "transparent", lambert->TransparentColor.Get());
        DAE_AddParameter(shading, "transparency", lambert->TransparencyFactor.Get());
        return id;
    }
    // Materials of other classes by their property names.
    auto colourProperty = [&](const char* name, qmtVectorTemplate3<double>& value) {
        VQmtProperty property = material->FindProperty(name);
        double raw[3] = {0.0, 0.0, 0.0};
        if (!property.IsValid() || property.GetPropertyDataType().GetType() != eQmtDouble3 ||
            !property.Get(raw, eQmtDouble3))
            return false;
        value = qmtVectorTemplate3<double>(raw[0], raw[1], raw[2]);
        return true;
    };
    auto numberProperty = [&](const char* name, double& value) {
        VQmtProperty property = material->FindProperty(name);
        return property.IsValid() && property.GetPropertyDataType().GetType() == eQmtDouble &&
               property.Get(&value, eQmtDouble);
    };
    xmlNode* shading = Child(technique, "phong");
    mShading[id] = shading;
    const char* const pairs[4][3] = {{"emission", "EmissiveColor", "EmissiveFactor"},
                                     {"ambient", "AmbientColor", "AmbientFactor"},
                                     {"diffuse", "DiffuseColor", "DiffuseFactor"},
                                     {"specular", "SpecularColor", "SpecularFactor"}};
    for (const auto& pair : pairs) {
        double factor = 1.0;
        const bool hasFactor = numberProperty(pair[2], factor);
        qmtVectorTemplate3<double> value(0.0, 0.0, 0.0);
        if (colourProperty(pair[1], value))
            value = colour(value, factor);
        else
            value = hasFactor ? qmtVectorTemplate3<double>(factor, factor, factor) : value;
        DAE_AddParameter(shading, pair[0], value);
    }
    double number = 0.0;
    qmtVectorTemplate3<double> value(0.0, 0.0, 0.0);
    if (numberProperty("ShininessExponent", number))
        DAE_AddParameter(shading, "shininess", number);
    if (colourProperty("ReflectionColor", value))
        DAE_AddParameter(shading, "reflective", value);
    if (numberProperty("ReflectionFactor", number))
        DAE_AddParameter(shading, "reflectivity", number);
    if (colourProperty("TransparentColor", value))
        DAE_AddParameter(shading, "transparent", value);
    if (numberProperty("TransparencyFactor", number))
        DAE_AddParameter(shading, "transparency", number);
    return id;
}

xmlNode* VQmtWriterCollada::NewMaterial(const std::string& id)
{
    const std::string effectId = MakeId(id + "-fx");
    xmlNode* element = Child(Library(mMaterials, "library_materials"), "material");
    Attribute(element, "id", id);
    Attribute(element, "name", id);
    Attribute(Child(element, "instance_effect"), "url", "#" + effectId);

    xmlNode* effect = Child(Library(mEffects, "library_effects"), "effect");
    Attribute(effect, "id", effectId);
    Attribute(effect, "name", id);
    xmlNode* technique = Child(Child(effect, "profile_COMMON"), "technique");
    Attribute(technique, "sid", "standard");
    return technique;
}

std::string VQmtWriterCollada::DefaultMaterial(VQmtTexture* texture, int channel)
{
    const std::pair<const VQmtTexture*, int> key(texture, channel);
    auto found = mDefaultMaterialIds.find(key);
    if (found != mDefaultMaterialIds.end())
        return found->second;
    const std::string name = static_cast<const char*>(texture->GetNameWithoutNameSpacePrefix());
    const std::string id = MakeId(name + "-" + kChannelNames[channel] + "-Material");
    mDefaultMaterialIds[key] = id;
    // Black colours, with the parameter of the texture's channel among them
    // (the reflective and transparent colours follow the others in a phong
    // technique), so that the texture has its place.
    xmlNode* shading = Child(NewMaterial(id), "phong");
    mShading[id] = shading;
    const qmtVectorTemplate3<double> black(0.0, 0.0, 0.0);
    for (const char* parameter : {"emission", "ambient", "diffuse", "specular"})
        DAE_AddParameter(shading, parameter, black);
    if (channel == 3 || channel == 5)
        DAE_AddParameter(shading, kChannelNames[channel], black);
    return id;
}

std::vector<std::string> VQmtWriterCollada::DefaultMaterialsOfItems(const VQmtMesh* mesh)
{
    std::vector<std::string> ids;
    const VQmtLayer* layer = mesh->GetLayerCount() > 0 ? mesh->GetLayer(0) : nullptr;
    const VQmtLayerElementTexture* element = layer != nullptr ? layer->GetTextures(E::eDiffuseTextures) : nullptr;
    if (element == nullptr)
        return ids;
    for (VQmtTexture* texture : Items(element->GetDirectArray()))
        ids.push_back(texture != nullptr && !IsPlaceholder(texture) &&
                              texture->GetMaterialUse() == VQmtTexture::eMaterialUseDefault
                          ? DefaultMaterial(texture, kDiffuseChannel)
                          : std::string());
    return ids;
}

std::string VQmtWriterCollada::ExportImage(VQmtTexture* texture)
{
    auto found = mImageIds.find(texture);
    if (found != mImageIds.end())
        return found->second;
    const std::string name = static_cast<const char*>(texture->GetNameWithoutNameSpacePrefix());
    const std::string id = MakeId(name + "-image");
    mImageIds[texture] = id;
    xmlNode* image = Child(Library(mImages, "library_images"), "image");
    Attribute(image, "id", id);
    Attribute(image, "name", id);
    // A drive written with "|" takes its ":" back; an absolute path gives "file:///".
    std::string path = texture->GetFileName() != nullptr ? texture->GetFileName() : "";
    const size_t bar = path.find('|');
    if (bar != std::string::npos)
        path[bar] = ':';
    std::string uri = path;
    if (!path.empty() && path[0] == '/') {
        uri = "file://" + path;
    } else if (path.size() > 1 && path[1] == ':') {
        uri = "file:///" + path;
    } else {
        // A relative name is the caller's, from the current folder; the
        // file names it from its own folder, so that it finds the texture
        // from any folder and after both moved together.
        const VString document = VFullPath(mFileName.c_str());
        const VString found = VFindFile(path.c_str(), VGetCurrentDirectory(), texture->GetRelativeFileName(),
                                        ExtractDirectory(document));
        uri = found.IsEmpty() ? std::string() : std::string(GetRelativeFilePath(document, found).Buffer());
    }
    Child(image, "init_from", uri.empty() ? std::string("_") : uri);
    return id;
}

void VQmtWriterCollada::ExportMeshTextures(VQmtNode* node, VQmtMesh* mesh)
{
    for (int l = 0; l < mesh->GetLayerCount(); ++l)
        ExportLayerTextures(node, mesh, l);
}

void VQmtWriterCollada::ExportLayerTextures(VQmtNode* node, VQmtMesh* mesh, int layerIndex)
{
    const VQmtLayer* layer = mesh->GetLayer(layerIndex);
    if (layer == nullptr)
        return;
    // The materials of the polygons: the layer's own element, else that of
    // the nearest layer below it.
    const VQmtLayerElementMaterial* materialElement = nullptr;
    for (int l = layerIndex; l >= 0 && materialElement == nullptr; --l)
        if (const VQmtLayer* below = mesh->GetLayer(l))
            materialElement = below->GetMaterials();
    const int materials = materialElement != nullptr ? node->GetMaterialCount() : 0;
    std::vector<int> materialIndices;
    if (materialElement != nullptr)
        materialIndices = Items(materialElement->GetIndexArray());
    const bool materialByPolygon = materialElement != nullptr && materialElement->GetMappingMode() == E::eByPolygon;
    for (int c = 0; c < 6; ++c) {
        const VQmtLayerElementTexture* element = layer->GetTextures(kTextureTypes[c]);
        if (element == nullptr)
            continue;
        const std::vector<VQmtTexture*> textures = Items(element->GetDirectArray());
        // A texture that stands without the model's material is drawn with
        // its default material only.
        auto standsAlone = [](const VQmtTexture* texture) {
            return texture->GetMaterialUse() == VQmtTexture::eMaterialUseDefault;
        };
        for (VQmtTexture* texture : textures)
            if (texture != nullptr && !IsPlaceholder(texture) && standsAlone(texture)) {
                const std::string id = DefaultMaterial(texture, c);
                BindTexture(mShading[id], texture, layerIndex, c, id);
            }
        if (materials <= 0)
            continue;
        std::vector<int> textureIndices;
        if (element->GetReferenceMode() != E::eDirect)
            textureIndices = Items(element->GetIndexArray());
        const bool textureByPolygon = element->GetMappingMode() == E::eByPolygon;
        // The pairs of material and texture that some polygon uses.
        std::set<std::pair<int, int>> pairs;
        for (int p = 0; p < mesh->GetPolygonCount(); ++p) {
            const size_t m = materialByPolygon ? static_cast<size_t>(p) : 0;
            const size_t t = textureByPolygon ? static_cast<size_t>(p) : 0;
            const int material = m < materialIndices.size() ? materialIndices[m] : 0;
            int texture = static_cast<int>(t);
            if (element->GetReferenceMode() != E::eDirect)
                texture = t < textureIndices.size() ? textureIndices[t] : -1;
            if (material >= 0 && material < materials && texture >= 0 && texture < static_cast<int>(textures.size()))
                pairs.emplace(material, texture);
        }
        for (const auto& pair : pairs) {
            VQmtSurfaceMaterial* material = node->GetMaterial(pair.first);
            VQmtTexture* texture = textures[static_cast<size_t>(pair.second)];
            if (material == nullptr || texture == nullptr || IsPlaceholder(texture) || standsAlone(texture))
                continue;
            const std::string id = ExportMaterial(material);
            BindTexture(mShading[id], texture, layerIndex, c, material->GetName());
        }
    }
}

void VQmtWriterCollada::BindTexture(xmlNode* shading, VQmtTexture* texture, int layer, int channel,
                                    const std::string& material)
{
    const char* const name = kChannelNames[channel];
    const std::string number = std::to_string(layer);
    xmlNode* parameter = nullptr;
    for (xmlNode* child = shading != nullptr ? shading->children : nullptr; child != nullptr; child = child->next)
        if (child->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(child->name), name) == 0)
            parameter = child;
    if (parameter == nullptr) {
        AddNotificationWarning("Texture " + std::string(texture->GetName()) + " of channel " + name +
             " has no parameter in the effect of material " + material + " and is left out.");
        return;
    }
    const std::string image = ExportImage(texture);
    std::string bound;
    for (xmlNode* child = parameter->children; child != nullptr; child = child->next)
        if (child->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(child->name), "texture") == 0)
            bound = static_cast<const char*>(DAE_GetProperty(child, "texture"));
    // A channel holds one texture.
    if (!bound.empty() && bound != image)
        AddNotificationWarning("Texture " + std::string(texture->GetName()) + " of layer " + number + " is left out: channel " + name +
             " of material " + material + " holds a texture already.");
    if (!bound.empty())
        return;
    // The texture takes the place of the colour.
    for (xmlNode* child = parameter->children; child != nullptr;) {
        xmlNode* next = child->next;
        xmlUnlinkNode(child);
        xmlFreeNode(child);
        child = next;
    }
    xmlNode* textureElement = Child(parameter, "texture");
    Attribute(textureElement, "texture", image);
    Attribute(textureElement, "texcoord", "CHANNEL" + number);
    xmlNode* extra = DAE_AddTechnique(Child(textureElement, "extra"), "HOXA");
    Attribute(Child(extra, "wrapU", texture->GetWrapModeU() == VQmtTexture::eWrapClamp ? "FALSE" : "TRUE"), "sid",
              "wrapU" + number);
    Attribute(Child(extra, "wrapV", texture->GetWrapModeV() == VQmtTexture::eWrapClamp ? "FALSE" : "TRUE"), "sid",
              "wrapV" + number);
    Child(extra, "blend_mode", texture->GetBlendMode() == VQmtTexture::eBlendTranslucent ? "NONE" : "ADD");
}

int VQmtWriterCollada::ClusterCount(const VQmtMesh* mesh)
{
    int count = 0;
    for (int i = 0; i < mesh->GetDeformerCount(VQmtDeformer::eSKIN); ++i)
        if (const VQmtSkin* skin = dynamic_cast<const VQmtSkin*>(mesh->GetDeformer(i, VQmtDeformer::eSKIN)))
            count += skin->GetClusterCount();
    return count;
}

std::string VQmtWriterCollada::ExportSkin(VQmtNode* node, VQmtMesh* mesh, const std::string& source)
{
    // A skin none of whose clusters has a joint node would be a controller
    // without joints, which readers refuse: the mesh stays plain geometry.
    bool anyJoint = false;
    for (int i = 0; !anyJoint && i < mesh->GetDeformerCount(VQmtDeformer::eSKIN); ++i) {
        const VQmtSkin* skin = dynamic_cast<const VQmtSkin*>(mesh->GetDeformer(i, VQmtDeformer::eSKIN));
        for (int c = 0; !anyJoint && skin != nullptr && c < skin->GetClusterCount(); ++c)
            anyJoint = skin->GetCluster(c) != nullptr && skin->GetCluster(c)->GetLink() != nullptr;
    }
    if (!anyJoint) {
        AddNotificationWarning("The skin of mesh " + std::string(node->GetName()) +
                               " has no joint in the scene: the mesh is written without it.");
        return std::string();
    }
    const std::string id = MakeId(mNodeIds[node] + "Controller");
    xmlNode* skinElement = Child(Child(Library(mControllers, "library_controllers"), "controller"), "skin");
    Attribute(skinElement->parent, "id", id);
    Attribute(skinElement, "source", "#" + source);

    std::vector<VQmtCluster*> clusters;
    bool warned = false;
    for (int i = 0; i < mesh->GetDeformerCount(VQmtDeformer::eSKIN); ++i) {
        VQmtSkin* skin = dynamic_cast<VQmtSkin*>(mesh->GetDeformer(i, VQmtDeformer::eSKIN));
        for (int c = 0; skin != nullptr && c < skin->GetClusterCount(); ++c) {
            VQmtCluster* cluster = skin->GetCluster(c);
            if (cluster != nullptr && cluster->GetLink() != nullptr) {
                if (cluster->GetLinkMode() == VQmtCluster::eADDITIVE)
                    AddNotificationWarning("link " + NodeId(cluster->GetLink()) +
                         "'s mode is not supported. It will be treated as mode eTOTAL1.");
                clusters.push_back(cluster);
            } else if (!warned) {
                AddNotificationWarning("Not able to export all links for mesh " + std::string(node->GetName()));
                warned = true;
            }
        }
    }
    VQmtXMatrix bindShape;
    if (!clusters.empty())
        clusters.front()->GetTransformMatrix(bindShape);
    Child(skinElement, "bind_shape_matrix", matrixToString(bindShape));
    std::vector<std::string> joints;
    std::vector<VQmtXMatrix> inverseBinds;
    for (VQmtCluster* cluster : clusters) {
        // The joints are the node ids the visual scene gives the links.
        joints.push_back(NodeId(cluster->GetLink()));
        VQmtXMatrix link;
        cluster->GetTransformLinkMatrix(link);
        inverseBinds.push_back(link.Inverse());
    }
    DAE_ExportSource14(skinElement, (id + "-Joints").c_str(), joints, "name", true);
    DAE_ExportSource14(skinElement, (id + "-Matrices").c_str(), inverseBinds);

    const int points = mesh->GetControlPointsCount();
    std::vector<double> weights{1.0};
    std::vector<std::vector<std::pair<int, int>>> influences(static_cast<size_t>(points > 0 ? points : 0));
    for (size_t j = 0; j < clusters.size(); ++j) {
        const int count = clusters[j]->GetControlPointIndicesCount();
        const int* indices = clusters[j]->GetControlPointIndices();
        const double* values = clusters[j]->GetControlPointWeights();
        std::vector<bool> seen(influences.size(), false);
        for (int k = 0; indices != nullptr && values != nullptr && k < count; ++k) {
            const int point = indices[k];
            if (point < 0 || point >= points || seen[static_cast<size_t>(point)])
                continue; // a point listed twice keeps its first weight
            seen[static_cast<size_t>(point)] = true;
            influences[static_cast<size_t>(point)].emplace_back(static_cast<int>(j), static_cast<int>(weights.size()));
            weights.push_back(static_cast<double>(static_cast<float>(values[k])));
        }
    }
    DAE_ExportSource14(skinElement, (id + "-Weights").c_str(), "", weights, 1, "float", true);
    xmlNode* jointsElement = Child(skinElement, "joints");
    DAE_AddInput14(jointsElement, "JOINT", (id + "-Joints").c_str(), -1, -1);
    DAE_AddInput14(jointsElement, "INV_BIND_MATRIX", (id + "-Matrices").c_str(), -1, -1);
    xmlNode* vertexWeights = Child(skinElement, "vertex_weights");
    Attribute(vertexWeights, "count", std::to_string(points > 0 ? points : 0));
    DAE_AddInput14(vertexWeights, "JOINT", (id + "-Joints").c_str(), 0, -1);
    DAE_AddInput14(vertexWeights, "WEIGHT", (id + "-Weights").c_str(), 1, -1);
    std::string vcount, v;
    for (const auto& point : influences) {
        vcount += (vcount.empty() ? "" : " ") + std::to_string(point.size());
        for (const auto& pair : point)
            v += (v.empty() ? "" : " ") + std::to_string(pair.first) + " " + std::to_string(pair.second);
    }
    Child(vertexWeights, "vcount", vcount);
    Child(vertexWeights, "v", v);
    return id;
}

std::string VQmtWriterCollada::ExportMorph(VQmtNode* node, VQmtMesh* mesh, const std::string& geometryId)
{
    std::vector<std::string> targets;
    std::vector<double> weights;
    std::vector<int> written;
    for (int i = 0; i < mesh->GetShapeCount(); ++i) {
        VQmtShape* shape = mesh->GetShape(i);
        const char* name = mesh->GetShapeName(i);
        if (shape == nullptr || shape->GetControlPointsCount() != mesh->GetControlPointsCount()) {
            AddNotificationWarning("Shape " + std::to_string(i) + " of node " + node->GetName() +
                 " does not hold one point per point of its mesh and is left out.");
            continue;
        }
        // The target's id names the shape when it is read back.
        const std::string target = MakeId(name != nullptr && *name != '\0' ? name : "shape");
        if (ExportGeometry(node, mesh, target, shape->GetControlPoints()) == nullptr)
            continue;
        targets.push_back(target);
        weights.push_back(mesh->GetDefaultShape(i));
        written.push_back(i);
    }
    if (targets.empty())
        return std::string();
    const std::string id = MakeId(mNodeIds[node] + "-lib-morph");
    mMorphIds[node] = id;
    mMorphShapes[node] = written;
    xmlNode* morph = Child(Child(Library(mControllers, "library_controllers"), "controller"), "morph");
    Attribute(morph->parent, "id", id);
    Attribute(morph, "source", "#" + geometryId);
    Attribute(morph, "method", "RELATIVE");
    DAE_ExportSource14(morph, (id + "-targets").c_str(), targets, "IDREF", true);
    DAE_ExportSource14(morph, (id + "-weights").c_str(), std::vector<std::string>{"WEIGHT"}, weights, true);
    xmlNode* targetsElement = Child(morph, "targets");
    DAE_AddInput14(targetsElement, "MORPH_TARGET", (id + "-targets").c_str(), -1, -1);
    DAE_AddInput14(targetsElement, "MORPH_WEIGHT", (id + "-weights").c_str(), -1, -1);
    return id;
}

void VQmtWriterCollada::ExportAnimation(VQmtNode* node)
{
    XmlNodeHeld held(xmlNewNode(nullptr, X("animation")), xmlFreeNode);
    xmlNode* animation = held.get();
    const std::string nodeId = NodeId(node);
    if (!mSingleMatrix) {
        VQmtProperty* properties[3] = {&node->LclTranslation, &node->LclRotation, &node->LclScaling};
        for (int p = 0; p < 3; ++p) {
            for (int axis = 0; axis < 3; ++axis) {
                const std::string sid = p == 0 ? "translate" : p == 1 ? kRotateSid[axis] : "scale";
                ExportCurve(animation, properties[p]->GetVFCurve(kChannel[axis]), nodeId, sid,
                            p == 1 ? "ANGLE" : kChannel[axis], 1.0);
            }
        }
    } else if (WritesMatrix(node) && (AnyAnimated(node->LclTranslation) || AnyAnimated(node->LclRotation) ||
                                      AnyAnimated(node->LclScaling))) {
        ExportMatrixAnimation(animation, node, nodeId);
        for (VQmtProperty* property : {&node->LclTranslation, &node->LclRotation, &node->LclScaling})
            for (const char* channel : kChannel)
                mWrittenCurves.insert(property->GetVFCurve(channel));
    }
    // The aim of a camera or light follows its target frame by frame.
    const auto view = mViewIds.find(node);
    if (view != mViewIds.end() && mAimed.count(node) != 0) {
        const std::vector<VQmtNode*> moving = VColladaAim::MovingNodes(node);
        bool moves = false;
        for (VQmtNode* each : moving)
            moves = moves || AnyAnimated(each->LclTranslation) || AnyAnimated(each->LclRotation) ||
                    AnyAnimated(each->LclScaling);
        if (moves) {
            ExportSampledMatrices(animation, node, moving, view->second, "aim", [node](VTime time) {
                VQmtXMatrix turn;
                // A frame where the node meets its target keeps its own
                // rotation.
                if (!VColladaAim::Turn(node, true, time, turn))
                    turn.SetIdentity();
                return turn;
            });
        }
    }
    ExportCurve(animation, node->Visibility.GetVFCurve(), nodeId, "visibility", "", 1.0);
    auto morph = mMorphIds.find(node);
    VQmtGeometry* geometry = dynamic_cast<VQmtGeometry*>(node->GetNodeAttribute());
    if (morph != mMorphIds.end() && geometry != nullptr) {
        // A weight is addressed by its target's place among those written.
        const std::vector<int>& shapes = mMorphShapes[node];
        for (size_t m = 0; m < shapes.size(); ++m)
            ExportCurve(animation, geometry->GetShapeChannel(shapes[m], false, nullptr), morph->second, "weights",
                        std::to_string(m), 100.0, true);
    }
    auto attribute = mAttributeIds.find(node);
    if (attribute != mAttributeIds.end() && !attribute->second.empty()) {
        const std::string& id = attribute->second;
        if (VQmtLight* light = node->GetLight()) {
            const char* const members[3] = {"R", "G", "B"};
            for (int c = 0; c < 3; ++c)
                ExportCurve(animation, light->Color.GetVFCurve(kChannel[c]), id, "color", members[c], 1.0);
            ExportCurve(animation, light->Intensity.GetVFCurve(), id, "intensity", "", 100.0);
            if (light->GetLightType() == VQmtLight::eSpot)
                ExportCurve(animation, light->ConeAngle.GetVFCurve(), id, "angle", "", 1.0);
        } else if (VQmtCamera* camera = node->GetCamera()) {
            // The curves of the fields of view that the camera's element holds.
            if (camera->GetProjectionType() == VQmtCamera::ePerspective) {
                switch (camera->GetApertureMode()) {
                case VQmtCamera::eHorizAndVert:
                    ExportCurve(animation, camera->FieldOfViewX.GetVFCurve(), id, "xfov", "", 1.0);
                    ExportCurve(animation, camera->FieldOfViewY.GetVFCurve(), id, "yfov", "", 1.0);
                    break;
                case VQmtCamera::eHorizontal:
                    ExportCurve(animation, camera->FieldOfView.GetVFCurve(), id, "xfov", "", 1.0);
                    break;
                case VQmtCamera::eVertical:
                    ExportCurve(animation, camera->FieldOfView.GetVFCurve(), id, "yfov", "", 1.0);
                    break;
                case VQmtCamera::eFocalLength: {
                    // Collada has no focal length: its curve becomes one of
                    // the horizontal field of view, which the element holds.
                    VFCurve* focalLength = camera->FocalLength.GetVFCurve();
                    if (focalLength == nullptr || focalLength->KeyGetCount() < 2)
                        break;
                    VFCurve fieldOfView;
                    ConvertFocalLengthCurveToFOV(fieldOfView, *focalLength, *camera);
                    mWrittenCurves.insert(focalLength);
                    AddNotificationWarning("Camera Focal Length converted to Field Of View");
                    ExportCurve(animation, &fieldOfView, id, "xfov", "", 1.0);
                    break;
                }
                default:
                    break;
                }
            }
            auto view = mViewIds.find(node);
            if (view != mViewIds.end())
                ExportCurve(animation, camera->Roll.GetVFCurve(), view->second, "roll", "ANGLE", 1.0);
        }
    }
    WarnUnwrittenAnimation(node);
    if (animation->children != nullptr) {
        const std::string id = MakeId(nodeId + "-anim");
        Attribute(animation, "id", id);
        Attribute(animation, "name", id);
        xmlNode* library = Library(mAnimations, "library_animations");
        xmlAddChild(library, held.release());
    }
    held.reset();
    for (int i = 0; i < node->GetChildCount(false); ++i)
        ExportAnimation(node->GetChild(i));
}

namespace {
// Adds the curves of a curve node and its channels that have two keys or
// more (one key is a still value, which the elements hold).
void AddAnimatedCurves(VFCurveNode* curveNode, std::vector<VFCurve*>& curves, int depth = 0)
{
    if (curveNode == nullptr || depth > 8)
        return;
    VFCurve* curve = curveNode->FCurveGet();
    if (curve != nullptr && curve->KeyGetCount() > 1)
        curves.push_back(curve);
    for (int i = 0; i < curveNode->GetCount(); ++i)
        AddAnimatedCurves(curveNode->Get(i), curves, depth + 1);
}
} // namespace

void VQmtWriterCollada::WarnUnwrittenAnimation(VQmtNode* node)
{
    VQmtObject* const owners[2] = {node, node->GetNodeAttribute()};
    for (VQmtObject* owner : owners) {
        if (owner == nullptr)
            continue;
        const VQmtPropertyHandle& root = owner->GetRootProperty().GetPropertyHandle();
        for (VQmtPropertyHandle h = root.GetFirstDescendent(); h.Valid(); h = root.GetNextDescendent(h)) {
            VQmtProperty property(h);
            std::vector<VFCurve*> curves;
            AddAnimatedCurves(property.GetVFCurveNode(false, nullptr), curves);
            const bool lost = std::any_of(curves.begin(), curves.end(),
                                          [this](VFCurve* curve) { return mWrittenCurves.count(curve) == 0; });
            if (lost)
                AddNotificationWarning("The animation of " + std::string(property.GetNameText()) + " of " +
                                       (owner == node ? "node " : "the attribute of node ") + node->GetName() +
                                       " is not written: Collada holds no such animation.");
        }
    }
}

int VQmtWriterCollada::ConvertFocalLengthCurveToFOV(VFCurve& fieldOfView, VFCurve& focalLength,
                                                    const VQmtCamera& camera)
{
    auto angle = [&camera](double focal) { return camera.ComputeFieldOfView(focal); };
    fieldOfView.SetValue(static_cast<float>(angle(focalLength.GetValue())));
    const int count = focalLength.KeyGetCount();
    fieldOfView.KeyModifyBegin();
    for (int i = 0; i < count; ++i) {
        const VTime time = focalLength.KeyGetTime(i);
        const int key = fieldOfView.KeyAdd(time, &focalLength, i);
        const double focal = focalLength.KeyGetValue(i);
        fieldOfView.KeySetValue(key, static_cast<float>(angle(focal)));
    }
    fieldOfView.KeyModifyEnd();
    // User tangents follow the values: the slope of the field of view over
    // the same step of the tangent.
    for (int i = 0; i < count && i < fieldOfView.KeyGetCount(); ++i) {
        if (focalLength.KeyGetInterpolation(i) != kVFCURVE_INTERPOLATION_CUBIC ||
            (focalLength.KeyGetTangeantMode(i, false) & kVFCURVE_TANGEANT_USER) == 0)
            continue;
        const double focal = focalLength.KeyGetValue(i);
        const double t = focalLength.KeyGetTime(i).GetSecondDouble();
        // The two slopes differ where the focal length's do not: the key
        // holds both.
        if (i > 0 && i + 1 < count)
            fieldOfView.KeySetBreak(i, true);
        if (i + 1 < count) {
            const double h = focalLength.KeyGetRightTangeantWeight(i) *
                             (focalLength.KeyGetTime(i + 1).GetSecondDouble() - t);
            if (h > 0.0)
                fieldOfView.KeySetRightDerivative(
                    i, static_cast<float>(
                           (angle(focal + focalLength.KeyGetRightDerivative(i) * h) - angle(focal)) / h));
        }
        if (i > 0) {
            const double h = focalLength.KeyGetLeftTangeantWeight(i) *
                             (t - focalLength.KeyGetTime(i - 1).GetSecondDouble());
            if (h > 0.0)
                fieldOfView.KeySetLeftDerivative(
                    i, static_cast<float>((angle(focal) - angle(focal - focalLength.KeyGetLeftDerivative(i) * h)) / h));
        }
    }
    return count;
}

void VQmtWriterCollada::ExportMatrixAnimation(xmlNode* parent, VQmtNode* node, const std::string& nodeId)
{
    ExportSampledMatrices(parent, node, {node}, nodeId, "matrix",
                          [this, node](VTime time) { return LocalMatrix(node, time); });
}

void VQmtWriterCollada::ExportSampledMatrices(xmlNode* parent, VQmtNode* node, const std::vector<VQmtNode*>& moving,
                                              const std::string& ownerId, const std::string& sid,
                                              const std::function<VQmtXMatrix(VTime)>& sample)
{
    // The span of the keys of the moving nodes' transform curves, and time 0.
    double first = 0.0, last = 0.0;
    for (VQmtNode* each : moving) {
        for (VQmtProperty* property : {&each->LclTranslation, &each->LclRotation, &each->LclScaling}) {
            for (const char* channel : kChannel) {
                VFCurve* curve = property->GetVFCurve(channel);
                const int keys = curve != nullptr ? curve->KeyGetCount() : 0;
                if (keys == 0)
                    continue;
                first = std::fmin(first, curve->KeyGetTime(0).GetSecondDouble());
                last = std::fmax(last, curve->KeyGetTime(keys - 1).GetSecondDouble());
            }
        }
    }
    // One sample a frame from the earlier of time 0 and the first key up to
    // the last key, which is sampled too; a long animation at a fine frame
    // rate is cut rather than made huge.
    const double span = last - first;
    const double kMaxSamples = 1000000.0;
    double samples = std::floor(span / mFramePeriod + 1e-6) + 1.0;
    if (!(samples <= kMaxSamples)) {
        AddNotificationWarning("The matrix animation of node " + std::string(node->GetName()) + " is cut to " +
             std::to_string(static_cast<long>(kMaxSamples)) + " frames.");
        samples = kMaxSamples;
    }
    std::vector<double> times;
    std::vector<VQmtXMatrix> matrices;
    for (long i = 0; i < static_cast<long>(samples); ++i) {
        const double seconds = first + static_cast<double>(i) * mFramePeriod;
        VTime time;
        time.SetSecondDouble(seconds);
        times.push_back(seconds);
        matrices.push_back(sample(time));
    }
    // The last key falls between two frames: it is sampled as well.
    if (!times.empty() && last - times.back() > 1e-9) {
        VTime time;
        time.SetSecondDouble(last);
        times.push_back(last);
        matrices.push_back(sample(time));
    }
    xmlNode* animation = Child(parent, "animation");
    const std::string base = MakeId(ownerId + "-Matrix-animation");
    const std::string input = base + "-input", output = base + "-output-transform",
                      interpolation = MakeId(ownerId + "-Interpolations"), sampler = base + "-transform";
    for (const std::string& id : {input, output, interpolation, sampler})
        mIds.insert(id);
    DAE_ExportSource14(animation, input.c_str(), std::vector<std::string>{"TIME"}, times, true);
    DAE_ExportSource14(animation, output.c_str(), matrices);
    DAE_ExportSource14(animation, interpolation.c_str(), std::vector<std::string>(times.size(), "LINEAR"), "name",
                       true);
    xmlNode* samplerElement = Child(animation, "sampler");
    Attribute(samplerElement, "id", sampler);
    DAE_AddInput14(samplerElement, "INPUT", input.c_str(), -1, -1);
    DAE_AddInput14(samplerElement, "OUTPUT", output.c_str(), -1, -1);
    DAE_AddInput14(samplerElement, "INTERPOLATION", interpolation.c_str(), -1, -1);
    xmlNode* channel = Child(animation, "channel");
    Attribute(channel, "source", "#" + sampler);
    Attribute(channel, "target", ownerId + "/" + sid);
}

void VQmtWriterCollada::ExportCurve(xmlNode* parent, VFCurve* curve, const std::string& owner, const std::string& sid,
                                    const std::string& member, double scale, bool indexed)
{
    if (curve == nullptr || curve->KeyGetCount() < 2)
        return;
    mWrittenCurves.insert(curve);
    const int count = curve->KeyGetCount();
    std::vector<double> times, values, in, out;
    std::vector<std::string> interpolations;
    for (int i = 0; i < count; ++i)
        times.push_back(curve->KeyGetTime(i).GetSecondDouble());
    for (int i = 0; i < count; ++i) {
        values.push_back(curve->KeyGetValue(i) / scale);
        in.push_back(i == 0 ? 0.0
                            : curve->KeyGetLeftDerivative(i) * curve->KeyGetLeftTangeantWeight(i) *
                                  (times[static_cast<size_t>(i)] - times[static_cast<size_t>(i) - 1]) / scale);
        out.push_back(i + 1 == count ? 0.0
                                     : curve->KeyGetRightDerivative(i) * curve->KeyGetRightTangeantWeight(i) *
                                           (times[static_cast<size_t>(i) + 1] - times[static_cast<size_t>(i)]) / scale);
        const unsigned int kind = curve->KeyGetInterpolation(i);
        interpolations.push_back(kind == kVFCURVE_INTERPOLATION_CONSTANT ? "STEP"
                                 : kind == kVFCURVE_INTERPOLATION_LINEAR ? "LINEAR"
                                                                         : "BEZIER");
    }
    xmlNode* animation = Child(parent, "animation");
    const std::string target = indexed ? owner + "-" + sid + "(" + member + ")"
                                       : owner + "/" + sid + (member.empty() ? "" : "." + member);
    // The ids name the owner, the sid, the part and the member
    // ("arm-translate-animation-inputX").
    const std::string base = owner + "-" + sid + "-animation";
    const std::string input = MakeId(base + "-input" + member), output = MakeId(base + "-output" + member),
                      inTangent = MakeId(base + "-intan" + member), outTangent = MakeId(base + "-outtan" + member),
                      interpolation = MakeId(base + "-interpolation" + member), sampler = MakeId(base + member);
    DAE_ExportSource14(animation, input.c_str(), std::vector<std::string>{"TIME"}, times, true);
    DAE_ExportSource14(animation, output.c_str(), std::vector<std::string>{"VALUE"}, values, true);
    DAE_ExportSource14(animation, inTangent.c_str(), std::vector<std::string>{"VALUE"}, in, true);
    DAE_ExportSource14(animation, outTangent.c_str(), std::vector<std::string>{"VALUE"}, out, true);
    DAE_ExportSource14(animation, interpolation.c_str(), interpolations, "name", true);
    xmlNode* samplerElement = Child(animation, "sampler");
    Attribute(samplerElement, "id", sampler);
    DAE_AddInput14(samplerElement, "INPUT", input.c_str(), -1, -1);
    DAE_AddInput14(samplerElement, "OUTPUT", output.c_str(), -1, -1);
    DAE_AddInput14(samplerElement, "IN_TANGENT", inTangent.c_str(), -1, -1);
    DAE_AddInput14(samplerElement, "OUT_TANGENT", outTangent.c_str(), -1, -1);
    DAE_AddInput14(samplerElement, "INTERPOLATION", interpolation.c_str(), -1, -1);
    xmlNode* channel = Child(animation, "channel");
    Attribute(channel, "source", "#" + sampler);
    Attribute(channel, "target", target);
}

std::string VQmtWriterCollada::ExportCamera(VQmtNode* node)
{
    VQmtCamera* camera = node->GetCamera();
    if (camera == nullptr) {
        AddNotificationError("Could not get camera for node " + std::string(node->GetName()));
        return std::string();
    }
    const std::string id = MakeId(mNodeIds[node] + "-lib");
    xmlNode* element = Child(Library(mCameras, "library_cameras"), "camera");
    Attribute(element, "id", id);
    Attribute(element, "name", id);
    xmlNode* optics = Child(element, "optics");
    xmlNode* common = Child(optics, "technique_common");
    auto value = [](xmlNode* parent, const char* name, double number, bool sid) {
        xmlNode* child = Child(parent, name, DAE_NumberText(number));
        if (sid)
            Attribute(child, "sid", name);
    };
    const double height = camera->GetApertureHeight();
    const double aspect = height != 0.0 ? camera->GetApertureWidth() / height : 1.0;
    xmlNode* projection = nullptr;
    if (camera->GetProjectionType() == VQmtCamera::eOrthogonal) {
        projection = Child(common, "orthographic");
        value(projection, "xmag", camera->GetOrthoZoom(), true);
        value(projection, "aspect_ratio", aspect, false);
    } else {
        // The schema takes an aspect ratio beside one field of view only.
        projection = Child(common, "perspective");
        switch (camera->GetApertureMode()) {
        case VQmtCamera::eHorizAndVert:
            value(projection, "xfov", camera->GetDefaultFieldOfViewX(), true);
            value(projection, "yfov", camera->GetDefaultFieldOfViewY(), true);
            break;
        case VQmtCamera::eHorizontal:
            value(projection, "xfov", camera->GetDefaultFieldOfView(), true);
            value(projection, "aspect_ratio", aspect, false);
            break;
        case VQmtCamera::eVertical:
            value(projection, "yfov", camera->GetDefaultFieldOfView(), true);
            value(projection, "aspect_ratio", aspect, false);
            break;
        default:
            value(projection, "xfov", camera->ComputeFieldOfView(camera->GetFocalLength()), true);
            value(projection, "aspect_ratio", aspect, false);
            break;
        }
    }
    value(projection, "znear", camera->GetNearPlane(), true);
    value(projection, "zfar", camera->GetFarPlane(), true);
    xmlNode* extra = DAE_AddTechnique(optics, "HOXA");
    const double inch = static_cast<double>(2.54f);
    auto centimetres = [inch](double inches) { return std::floor(inches * inch * 100000.0) / 100000.0; };
    value(extra, "vertical_aperture", centimetres(height), false);
    xmlNode* horizontal = Child(extra, "horizontal_aperture", DAE_NumberText(centimetres(camera->GetApertureWidth())));
    Attribute(horizontal, "sid", "haperture");
    Attribute(Child(extra, "lens_squeeze", DAE_NumberText(camera->GetSqueezeRatio())), "sid", "lenssqueeze");
    return id;
}

std::string VQmtWriterCollada::ExportLight(VQmtNode* node)
{
    VQmtLight* light = node->GetLight();
    if (light == nullptr) {
        AddNotificationError("Could not get light for node " + std::string(node->GetName()));
        return std::string();
    }
    const char* type = light->GetLightType() == VQmtLight::ePoint      ? "point"
                       : light->GetLightType() == VQmtLight::eInfinite ? "directional"
                       : light->GetLightType() == VQmtLight::eSpot     ? "spot"
                                                                         : nullptr;
    if (type == nullptr) {
        AddNotificationWarning("Unknown light type: " + std::to_string(static_cast<int>(light->GetLightType())) + " (node " +
             node->GetName() + ")");
        return std::string();
    }
    const std::string id = MakeId(mNodeIds[node] + "-lib");
    xmlNode* element = Child(Library(mLights, "library_lights"), "light");
    Attribute(element, "id", id);
    Attribute(element, "name", id);
    xmlNode* kind = Child(Child(element, "technique_common"), type);
    VQmtColor colour;
    light->GetDefaultColor(colour);
    Attribute(Child(kind, "color", DAE_NumberText(colour[0]) + " " + DAE_NumberText(colour[1]) + " " +
                                       DAE_NumberText(colour[2])),
              "sid", "color");
    if (light->GetLightType() == VQmtLight::eSpot)
        Attribute(Child(kind, "falloff_angle", DAE_NumberText(light->GetDefaultConeAngle())), "sid", "angle");
    xmlNode* extra = DAE_AddTechnique(element, "HOXA");
    Attribute(Child(extra, "intensity", DAE_NumberText(light->GetDefaultIntensity() / 100.0)), "sid", "intensity");
    return id;
}

void VQmtWriterCollada::ExportSceneAmbient()
{
    const VQmtGlobalLightSettings* settings = mScene->GetGlobalLightSettings();
    if (settings == nullptr)
        return;
    const VQmtColor colour = settings->GetAmbientColor();
    if (colour[0] == 0.0 && colour[1] == 0.0 && colour[2] == 0.0)
        return;
    const std::string id = MakeId("SceneAmbient-lib");
    xmlNode* element = Child(Library(mLights, "library_lights"), "light");
    Attribute(element, "id", id);
    Attribute(element, "name", id);
    Child(Child(Child(element, "technique_common"), "ambient"), "color",
          DAE_NumberText(colour[0]) + " " + DAE_NumberText(colour[1]) + " " + DAE_NumberText(colour[2]));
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
