// "Model" objects and the records of the node attributes that have no
// geometry of their own (null, marker, skeleton, camera, camera switcher,
// light), written inside their node's block or as "NodeAttribute" objects.
#include "vqmtio/qmt6/VQmtWriterQmt6.h"

#include "base/containers/VStringList.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtCameraSwitcher.h"
#include "scene/attributes/VQmtGenericNode.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtGeometryBase.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"

#include <vector>

namespace {
typedef VQmtNodeAttribute A;

// The characters of the shading modes 1 to 5 ("Shading").
const char kShadingLetters[] = {'W', 'F', 'Y', 'T', 'U'};

void WriteStrings(VQmt* file, const char* recordName, const VStringList& values)
{
    file->FieldWriteBegin(recordName);
    for (int i = 0; i < values.GetCount(); ++i)
        file->FieldWriteC(values.GetStringAt(i));
    file->FieldWriteEnd();
}

void WriteDouble3(VQmt* file, const char* recordName, const VQmtObject& object, const char* propertyName)
{
    double values[3] = {};
    const VQmtProperty property = object.FindProperty(propertyName);
    if (property.IsValid())
        property.Get(values, eQmtDouble3);
    file->FieldWriteBegin(recordName);
    for (double value : values)
        file->FieldWriteD(value);
    file->FieldWriteEnd();
}

// The values of the plain properties (vectors, switches, choices) that the
// pivots and limits overwrite for the write, saved just before each is set,
// so that they can be put back afterwards: writing leaves the scene as it
// was.
class PropertySnapshot
{
public:
    PropertySnapshot() = default;
    void Save(const VQmtProperty& property)
    {
        Saved saved{property, property.GetPropertyDataType().GetType(), {}, property.GetValueInheritType()};
        if (Read(saved, saved.mValue))
            mSaved.push_back(saved);
    }
    ~PropertySnapshot()
    {
        for (Saved& saved : mSaved) {
            double now[3] = {};
            Read(saved, now);
            if (now[0] == saved.mValue[0] && now[1] == saved.mValue[1] && now[2] == saved.mValue[2]) {
                // Setting a value equal to the inherited one may have turned
                // an override into inheritance: put the override back.
                if (saved.mProperty.GetValueInheritType() != saved.mInherit)
                    saved.mProperty.SetValueInheritType(saved.mInherit);
                continue;
            }
            if (saved.mType == eQmtDouble3) {
                saved.mProperty.Set(saved.mValue, eQmtDouble3, false);
            } else if (saved.mType == eQmtBool) {
                const bool value = saved.mValue[0] != 0.0;
                saved.mProperty.Set(&value, eQmtBool, false);
            } else {
                const int value = static_cast<int>(saved.mValue[0]);
                saved.mProperty.Set(&value, saved.mType, false);
            }
            saved.mProperty.SetValueInheritType(saved.mInherit);
        }
    }
    PropertySnapshot(const PropertySnapshot&) = delete;
    PropertySnapshot& operator=(const PropertySnapshot&) = delete;

private:
    struct Saved
    {
        VQmtProperty mProperty;
        EQmtType mType;
        double mValue[3];
        VQmtInheritType mInherit;
    };
    static bool Read(const Saved& saved, double* value)
    {
        switch (saved.mType) {
        case eQmtDouble3:
            return saved.mProperty.Get(value, eQmtDouble3);
        case eQmtBool:
        {
            bool flag = false;
            const bool read = saved.mProperty.Get(&flag, eQmtBool);
            value[0] = flag ? 1.0 : 0.0;
            return read;
        }
        case eQmtEnum:
        case eQmtInteger:
        {
            int number = 0;
            const bool read = saved.mProperty.Get(&number, saved.mType);
            value[0] = number;
            return read;
        }
        default:
            return false;
        }
    }
    std::vector<Saved> mSaved;
};

// The attribute a node's block carries: only its default attribute, and
// only when that one is not stored as an object of its own.
bool WrittenInsideNode(const VQmtNode& node)
{
    return !qmt6::IsStorableNodeAttribute(node.GetNodeAttribute());
}
} // namespace

// ---- "Model" objects ---------------------------------------------------------------------

const char* VQmtWriterQmt6::GetNodeAttributeTypeName(const VQmtObject& object, VString& storage)
{
    // An effector keeps its own kind in the file rather than passing for a
    // root.
    const VQmtSkeleton* skeleton = dynamic_cast<const VQmtSkeleton*>(&object);
    const VQmtNode* node = dynamic_cast<const VQmtNode*>(&object);
    if (skeleton == nullptr && node != nullptr)
        skeleton = dynamic_cast<const VQmtSkeleton*>(node->GetNodeAttribute());
    if (skeleton != nullptr && skeleton->GetSkeletonType() == VQmtSkeleton::eEffector)
        return "Effector";
    storage = object.GetTypeName();
    return storage;
}

bool VQmtWriterQmt6::WriteModel(VQmtNode* node)
{
    if (mExporter != nullptr && mExpectedObjects > 0)
        mExporter->ProgressUpdate(nullptr, nullptr, nullptr, mStoredObjects * 100.0f / mExpectedObjects);
    ++mStoredObjects;
    return WriteVQmtNode(*node);
}

bool VQmtWriterQmt6::WriteVQmtNode(VQmtNode& node)
{
    if (!WriteVQmtNodeBegin(node))
        return false;
    WriteVQmtNodeParameters(node);
    WriteVQmtNodeEnd(node);
    return true;
}

bool VQmtWriterQmt6::WriteVQmtNodeBegin(VQmtNode& node)
{
    VString storage;
    if (!WriteVQmtObjectHeaderAndReferenceIfAny(&node, "Model", GetNodeAttributeTypeName(node, storage)))
        return false;
    File()->FieldWriteBlockBegin();
    return true;
}

void VQmtWriterQmt6::WriteVQmtNodeEnd(VQmtNode&)
{
    File()->FieldWriteBlockEnd();
    File()->FieldWriteEnd();
}

void VQmtWriterQmt6::WriteVQmtNodeVersion(VQmtNode&)
{
    File()->FieldWriteI("Version", 232);
}

bool VQmtWriterQmt6::WriteVQmtNodeProperties(VQmtNode& node)
{
    PropertySnapshot snapshot;
    node.UpdatePropertiesFromPivotsAndLimits([&snapshot](VQmtProperty& property) { snapshot.Save(property); });
    return WriteVQmtObjectPropertiesAndFlags(&node);
}

void VQmtWriterQmt6::WriteVQmtNodeShading(VQmtNode& node)
{
    VQmt* file = File();
    if (!node.GetVisibility())
        file->FieldWriteC("Hidden", "True");
    const int mode = static_cast<int>(node.GetShadingMode());
    if (mode >= 1 && mode <= 5) {
        file->FieldWriteBegin("Shading");
        file->FieldWriteCH(kShadingLetters[mode - 1]);
        file->FieldWriteEnd();
    }
}

void VQmtWriterQmt6::WriteVQmtNodeCullingType(VQmtNode& node)
{
    const char* text = node.mCullingType == VQmtNode::eCullingOnCCW  ? "CullingOnCCW"
                       : node.mCullingType == VQmtNode::eCullingOnCW ? "CullingOnCW"
                                                                     : "CullingOff";
    File()->FieldWriteC("Culling", text);
}

bool VQmtWriterQmt6::WriteVQmtNodeParameters(VQmtNode& node)
{
    VQmt* file = File();
    WriteVQmtNodeVersion(node);
    WriteVQmtNodeProperties(node);
    file->FieldWriteI("MultiLayer", node.GetMultiLayer() ? 1 : 0);
    file->FieldWriteI("MultiTake", static_cast<int>(node.GetMultiTakeMode()));
    WriteVQmtNodeShading(node);
    WriteVQmtNodeCullingType(node);
    if (WrittenInsideNode(node)) {
        VQmtNode* const previous = mNodeBeingWritten;
        mNodeBeingWritten = &node;
        WriteVQmtNodeAttribute(node.GetNodeAttribute());
        mNodeBeingWritten = previous;
    }
    return true;
}

// ---- Attribute dispatch ---------------------------------------------------------------------

bool VQmtWriterQmt6::WriteVQmtNodeAttribute(VQmtNodeAttribute* attribute)
{
    VQmt* file = File();
    if (attribute == nullptr) {
        WriteVQmtNull(nullptr);
        return true;
    }
    const bool loadedHere = !attribute->ContentIsLoaded();
    if (loadedHere)
        attribute->ContentLoad();
    const bool model = GetOptionBool("MODEL", true);
    bool named = true;
    switch (attribute->GetAttributeType()) {
    case A::eNull:
        WriteVQmtNull(static_cast<VQmtNull*>(attribute));
        break;
    case A::eMarker:
        if (attribute->GetNode() != nullptr)
            WriteVQmtMarker(*attribute->GetNode());
        break;
    case A::eSkeleton:
        WriteVQmtSkeleton(*static_cast<VQmtSkeleton*>(attribute));
        break;
    case A::eCamera:
        WriteVQmtCamera(*static_cast<VQmtCamera*>(attribute));
        break;
    case A::eLight:
        WriteVQmtLight(*static_cast<VQmtLight*>(attribute));
        break;
    case A::eCameraSwitcher:
        if (model)
            WriteVQmtCameraSwitcher(*static_cast<VQmtCameraSwitcher*>(attribute));
        named = model;
        break;
    case A::eMesh:
    case A::eNurb:
    case A::ePatch:
    case A::eNurbsCurve:
    case A::eTrimNurbsSurface:
    case A::eBoundary:
    case A::eNurbsSurface:
        if (model)
            WriteGeometryRecords(static_cast<VQmtGeometry*>(attribute));
        named = model;
        break;
    case A::eShape:
        named = model;
        break;
    default:
        named = false;
        break;
    }
    if (!named && !model)
        WriteVQmtNull(nullptr);
    if (named) {
        file->FieldWriteC("NodeAttributeName", attribute->GetNameWithNameSpacePrefix());
        const VQmtObject* referenced = attribute->GetReferenceTo();
        const char* reference =
            referenced != nullptr && mReferences != nullptr ? mReferences->FindReferenceName(referenced) : nullptr;
        if (reference != nullptr)
            file->FieldWriteC("NodeAttributeRefTo", reference);
    }
    if (loadedHere)
        attribute->ContentUnload();
    return true;
}

// ---- Records of each attribute type ------------------------------------------------------------

bool VQmtWriterQmt6::WriteVQmtNull(VQmtNull* null)
{
    VStringList flags;
    if (null != nullptr)
        flags = null->GetTypeFlags();
    else
        flags.Add("Null");
    WriteStrings(File(), "TypeFlags", flags);
    return true;
}

bool VQmtWriterQmt6::WriteNodeType(VQmtNode& node)
{
    WriteStrings(File(), "TypeFlags", node.GetTypeFlags());
    return true;
}

bool VQmtWriterQmt6::WriteVQmtMarker(VQmtNode& node)
{
    return WriteNodeType(node);
}

bool VQmtWriterQmt6::WriteVQmtSkeleton(VQmtSkeleton& skeleton)
{
    const int type = static_cast<int>(skeleton.GetSkeletonType());
    if (skeleton.GetNode() == nullptr || type < VQmtSkeleton::eRoot || type > VQmtSkeleton::eEffector)
        return false;
    return WriteNodeType(*skeleton.GetNode());
}

bool VQmtWriterQmt6::WriteVQmtCamera(VQmtCamera& camera)
{
    if (camera.GetNode() == nullptr)
        return false;
    VQmt* file = File();
    WriteNodeType(*camera.GetNode());
    file->FieldWriteI("GeometryVersion", 124);
    WriteDouble3(file, "Position", camera, "Position");
    WriteDouble3(file, "Up", camera, "UpVector");
    WriteDouble3(file, "LookAt", camera, "InterestPosition");
    file->FieldWriteI("ShowInfoOnMoving", camera.GetShowInfoOnMoving() ? 1 : 0);
    file->FieldWriteI("ShowAudio", camera.GetShowAudio() ? 1 : 0);
    WriteDouble3(file, "AudioColor", camera, "AudioColor");
    const double zoom = camera.GetOrthoZoom();
    file->FieldWriteDn("CameraOrthoZoom", &zoom, 1);
    return true;
}

bool VQmtWriterQmt6::WriteVQmtCameraSwitcher(VQmtCameraSwitcher& switcher)
{
    VQmt* file = File();
    file->FieldWriteI("Version", 101);
    file->FieldWriteC("Name", "Model::Camera Switcher");
    file->FieldWriteI("CameraId", switcher.GetDefaultCameraIndex());
    file->FieldWriteI("CameraName", 100);
    file->FieldWriteBegin("CameraIndexName");
    for (unsigned int i = 0; i < switcher.GetCameraNameCount(); ++i)
        file->FieldWriteC(switcher.GetCameraName(i));
    file->FieldWriteEnd();
    return true;
}

bool VQmtWriterQmt6::WriteVQmtLight(VQmtLight&)
{
    VQmt* file = File();
    file->FieldWriteC("TypeFlags", "Light");
    file->FieldWriteI("GeometryVersion", 124);
    return true;
}

// ---- Separate attribute objects and generic nodes ---------------------------------------------------

bool VQmtWriterQmt6::WriteNodeAttributes(VQmtDocument* document)
{
    for (VQmtNodeAttribute* attribute : qmt6::SourceObjectsOf<VQmtNodeAttribute>(*document)) {
        if (attribute->GetNode() != nullptr && !qmt6::IsStorableNodeAttribute(attribute))
            continue;
        VString storage;
        const char* recordName = attribute->Is(VQmtGeometryBase::ClassId) ? "Geometry" : "NodeAttribute";
        WriteObjectRecord(
            attribute, recordName,
            [&] {
                WriteVQmtObjectPropertiesAndFlags(attribute);
                WriteVQmtNodeAttribute(attribute);
            },
            GetNodeAttributeTypeName(*attribute, storage));
    }
    return true;
}

bool VQmtWriterQmt6::WriteVQmtGenericNodes(VQmtScene& scene)
{
    for (int i = 0; i < scene.GetGenericNodeCount(); ++i) {
        VQmtGenericNode* node = scene.GetGenericNode(i);
        if (node != nullptr)
            WriteObjectRecord(node, "GenericNode", [&] { WriteVersionAndProperties(*node, 100); });
    }
    return true;
}
