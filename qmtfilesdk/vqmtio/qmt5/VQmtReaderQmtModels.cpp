// The "Model" records of files before version 6: the node's own
// sub-records, its attribute by "Type", the user properties, limits and
// pivots of the model form, the generic "Properties" record, and the
// hierarchy, targets and up nodes resolved by name once every model is read.
#include "vqmtio/qmt5/VQmtReaderQmt.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "base/math/VQmtVector4.h"
#include "base/time/VTime.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "object/datatypes/QmtTypes.h"
#include "object/datatypes/qmtDistance.h"
#include "object/properties/VQmtPropertyHandle.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtCameraSwitcher.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtLimitsUtilities.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/attributes/VQmtOpticalReference.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/geometry/VQmtPatch.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtImporter.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt5/HierarchyLinks.h"
#include "vqmtio/qmt5/RecordTriples.h"
#include "vqmtio/qmt5/TransformChannels.h"
#include "vqmtio/qmt6/VQmtReaderQmt6.h"

#include <strings.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace qmt5 {
namespace {

// The branches of ReadNodeAttributeByType. Several "Type" texts can share one kind, as the four
// skeleton texts do, and differ only in their subtype.
enum class AttributeKind
{
    eMesh,
    eNull,
    eMarker,
    eSkeleton,
    eNurb,
    ePatch,
    eLight,
    eCamera,
    eCameraSwitcher,
    eOptical,
    eNone
};

// What a "Type" text stands for. The name is a borrowed pointer: a literal for the table's
// entries, the caller's own text for an unknown type.
struct AttributeType
{
    const char* mName;
    AttributeKind mKind;
    // Its meaning depends on the kind: a VQmtMarker type for markers, a VQmtSkeleton type for
    // skeletons, and an unused 0 for the rest. It must not be cast before the kind is known.
    int mSubType;
};

// The "Type" texts, compared exactly. "Mesh" is not among them: meshes are
// the records without "Type".
const AttributeType kAttributeTypes[] = {
    {"Null", AttributeKind::eNull, 0},
    {"Marker", AttributeKind::eMarker, VQmtMarker::eStandard},
    {"OpticalMarker", AttributeKind::eMarker, VQmtMarker::eOptical},
    {"FKEffector", AttributeKind::eMarker, VQmtMarker::eFK_Effector},
    {"IKEffector", AttributeKind::eMarker, VQmtMarker::eIK_Effector},
    {"Root", AttributeKind::eSkeleton, VQmtSkeleton::eRoot},
    {"Limb", AttributeKind::eSkeleton, VQmtSkeleton::eLimb},
    {"LimbNode", AttributeKind::eSkeleton, VQmtSkeleton::eLimbNode},
    {"Effector", AttributeKind::eSkeleton, VQmtSkeleton::eEffector},
    {"Nurb", AttributeKind::eNurb, 0},
    {"Patch", AttributeKind::ePatch, 0},
    {"Light", AttributeKind::eLight, 0},
    {"Camera", AttributeKind::eCamera, 0},
    {"CameraSwitcher", AttributeKind::eCameraSwitcher, 0},
    {"Optical", AttributeKind::eOptical, 0},
};

// The type of that text; an unknown one names no attribute and keeps the
// text (which the caller holds).
AttributeType FindAttributeType(const char* text)
{
    // The comparison respects case, so "Light" finds the light entry while "light" falls through
    // to the unknown type.
    for (const AttributeType& type : kAttributeTypes) {
        if (std::strcmp(type.mName, text) == 0)
            return type;
    }
    // The pointer is passed on without copying the characters, so the text must live as long as
    // the returned value is in use.
    return {text, AttributeKind::eNone, 0};
}

// The vectors of a pivot set that "Pivots" records set, by record name.
struct PivotVector
{
    // Couples a record name with the getter and setter of one vector, so that ReadVQmtNodePivots
    // can treat all of them in a single loop. A further vector needs just a new row in the table.
    const char* mName;
    const VQmtVector4& (VQmtNode::*mGet)(VQmtNode::EPivotSet) const;
    void (VQmtNode::*mSet)(VQmtNode::EPivotSet, VQmtVector4);
};

// The record name and the node's vector need not share a name: "TranslationOffset" goes to the
// rotation offset.
const PivotVector kPivotVectors[] = {
    {"TranslationOffset", &VQmtNode::GetRotationOffset, &VQmtNode::SetRotationOffset},
    {"RotationPivot", &VQmtNode::GetRotationPivot, &VQmtNode::SetRotationPivot},
    {"PreRotation", &VQmtNode::GetPreRotation, &VQmtNode::SetPreRotation},
    {"PostRotation", &VQmtNode::GetPostRotation, &VQmtNode::SetPostRotation},
    {"ScalingPivot", &VQmtNode::GetScalingPivot, &VQmtNode::SetScalingPivot},
};

// True for the type names whose suffix the writers cut from a user
// property's name (" (Number)" and the like), which the read name gets back;
// the vector's is cut too, but a vector was always read under its bare name.
bool HasUserTypeSuffix(const VString& typeName)
{
    // Relies on the order of the enumeration: the types from eBool up to, but not including,
    // eVector are tried. Inserting or moving a value there changes which names get a suffix. Case
    // is ignored, so "number" matches "Number".
    for (int type = VQmtProperty::eBool; type < VQmtProperty::eVector; ++type) {
        const VQmtDataType& dataType = EUserPropertyTypeToDataType(static_cast<VQmtProperty::EUserPropertyType>(type));
        if (strcasecmp(typeName.Buffer(), dataType.GetName()) == 0)
            return true;
    }
    return false;
}

// Reads an attribute just made for the node, then gives it to the node;
// when either throws (out of memory), or the node could not take it, the
// attribute goes again instead of staying behind with the manager.
template <class Attribute, class Read>
void ReadThenAttach(VQmtNode& node, Attribute* attribute, Read read)
{
    // A failed creation ends here without an error; the node then goes on without an attribute.
    if (attribute == nullptr)
        return;
    try {
        // The attribute is filled before it is attached, so a read callback cannot reach it
        // through the node. Callers whose reader needs the attached object pass a callback that
        // reads little or nothing and do the real read afterwards.
        read(*attribute);
        node.SetNodeAttribute(attribute);
        // The node's own pointer shows whether it took the attribute. After Destroy the caller's
        // pointer is dead, so callers may compare it with the node's attribute but must not use it
        // unless the two are equal.
        if (node.GetNodeAttribute() != attribute)
            attribute->Destroy();
    } catch (...) {
        // The exception may come before or after the node took the attribute. Destroying it is
        // right only in the first case; in the second the node still refers to it.
        if (node.GetNodeAttribute() != attribute)
            attribute->Destroy();
        throw;
    }
}
} // namespace
} // namespace qmt5

void VQmtReaderQmt::SetStreamInUse(VQmt* stream)
{
    // Both readers must change streams together. If only this one did, records read through
    // mRecords would come from the previous stream.
    mStream = stream;
    mRecords->SetStreamInUse(stream);
}

// ---- Models ------------------------------------------------------------------------------------

bool VQmtReaderQmt::ReadNode(VQmtScene& scene)
{
    const int count = mStream->FieldGetInstanceCount("Model");
    if (mImporter != nullptr)
        mImporter->ProgressUpdate(nullptr, "Retrieving models", nullptr, 0.0f);
    for (int i = 0; i < count; ++i) {
        // The 100.0 makes the division a floating-point one: model 50 of 200 reports 25 percent,
        // and the last one 99.5. With no models the loop never runs, so nothing is divided by
        // zero.
        if (mImporter != nullptr)
            mImporter->ProgressUpdate(nullptr, nullptr, nullptr, static_cast<float>(i * 100.0 / count));
        // No instance index is given, unlike in the loops over cameras or user properties: this
        // loop relies on each call opening the next "Model" record.
        if (!mStream->FieldReadBegin("Model"))
            break;
        const VString name = VQmtObject::StripPrefix(mStream->FieldReadC());
        VQmtNode* node = VQmtNode::Create(&scene, name);
        // One model that cannot be created does not end the import. Its field is closed so that
        // the next turn starts at the next record.
        if (node == nullptr) {
            mStream->FieldReadEnd();
            continue;
        }
        // The name is registered before the block is opened, so a model whose record has no block
        // is still known by name. AddObject, in contrast, is called only for a model whose block
        // was read.
        AddNodeName(name, *node);
        if (mStream->FieldReadBlockBegin()) {
            ReadVQmtNode(*node);
            mStream->FieldReadBlockEnd();
            AddObject(name, *node);
        }
        mStream->FieldReadEnd();
    }
    return true;
}

// Reads one model's block. The attribute comes before the properties and channels, because later
// steps look it up on the node. Names of targets, up nodes and children are merely noted here,
// since the models they mean may stand later in the file.
bool VQmtReaderQmt::ReadVQmtNode(VQmtNode& node)
{
    const bool modelForm = IsModelForm();
    // Old record versions get their inherit type corrected after the read.
    if (mStream->FieldReadBegin("Version")) {
        // The limit is inclusive: version 231 sets the flag and 232 does not. A record without
        // "Version" leaves the flag as it was.
        if (mStream->FieldReadI() <= 231)
            node.mInheritTypeFromOldFile = true;
        mStream->FieldReadEnd();
    }
    ReadVQmtNodeShading(node);
    ReadVQmtNodeCullingType(node);
    ReadVQmtNodeTarget(node);
    ReadVQmtNodeChildrenName(node);
    ReadVQmtNodeAttribute(node);
    if (modelForm) {
        ReadVQmtNodeLimits(node);
        if (GetBoolOption("PIVOT", true))
            ReadVQmtNodePivots(node);
    } else {
        // The object form keeps pivots, limits and user properties in the
        // property records of the version-6 layout.
        VQmtReadProperties(&node);
        // The properties must be read before the update on the next line, which derives the node's
        // pivots and limits from them.
        mRecords->ReadProperties(&node, mStream, true);
        node.UpdatePivotsAndLimitsFromProperties();
    }
    // A file that says nothing gets multi-layer on, because the fallback is 1; the multi-take
    // fallback below is 0.
    node.SetMultiLayer(mStream->FieldReadI("MultiLayer", 1) != 0);
    const int multiTake = mStream->FieldReadI("MultiTake", 0);
    // The number comes from the file, so its range is checked before the cast. A value outside it
    // leaves the node's mode unchanged.
    if (multiTake >= VQmtNode::eOldMultiTake && multiTake <= VQmtNode::eMultiTakeAll)
        node.SetMultiTakeMode(static_cast<VQmtNode::EMultiTakeMode>(multiTake));
    ReadVQmtNodeDefaultAttributes(node);
    // Comes last because it needs both the geometry, made with the attribute, and the channels
    // that ReadVQmtNodeDefaultAttributes has just read.
    if (modelForm && node.GetGeometry() != nullptr)
        node.GetGeometry()->CleanShapeChannels("Default");
    return true;
}

bool VQmtReaderQmt::ReadVQmtNodeShading(VQmtNode& node)
{
    // The version-6 reader handles this record, as it does the culling record below. Neither
    // method reports a failure; both answer true.
    mRecords->ReadVQmtNodeShading(node);
    return true;
}

bool VQmtReaderQmt::ReadVQmtNodeCullingType(VQmtNode& node)
{
    mRecords->ReadVQmtNodeCullingType(node);
    return true;
}

bool VQmtReaderQmt::ReadVQmtNodeTarget(VQmtNode& node)
{
    // Only the name is noted, with the node that looks at it. ResolveTargets turns it into a node
    // once all models have been read, so a target may stand after the model that uses it.
    if (mStream->FieldReadBegin("LookAtModel")) {
        const VString name = VQmtObject::StripPrefix(mStream->FieldReadC());
        mTargetNames.emplace(std::string(name.Buffer()), &node);
        mStream->FieldReadEnd();
    }
    // "PostTargetRotation" and "UpTargetRotation".
    mRecords->ReadVQmtNodeTarget(node);
    // Works like the target above, with its own list, which ResolveUpNodes goes through at the
    // end.
    if (mStream->FieldReadBegin("UpVectorModel")) {
        const VString name = VQmtObject::StripPrefix(mStream->FieldReadC());
        mUpNodeNames.emplace(std::string(name.Buffer()), &node);
        mStream->FieldReadEnd();
    }
    return true;
}

// Stores the children's names on the node without linking anything; ResolveHierarchy looks the
// names up later. A model without this record has no children to name.
bool VQmtReaderQmt::ReadVQmtNodeChildrenName(VQmtNode& node)
{
    if (!mStream->FieldReadBegin("Children"))
        return true;
    for (int count = mStream->FieldReadGetCount(), i = 0; i < count; ++i) {
        const char* value = mStream->FieldReadC();
        // A null or empty value ends the list even when the count promises more: of "A", "", "B"
        // only "A" is kept.
        if (value == nullptr || value[0] == '\0')
            break;
        VString name = VQmtObject::StripPrefix(value);
        node.AddChildName(const_cast<char*>(name.Buffer()));
    }
    mStream->FieldReadEnd();
    return true;
}

// ---- Attributes --------------------------------------------------------------------------------

bool VQmtReaderQmt::ReadVQmtNodeAttribute(VQmtNode& node)
{
    // The materials the attribute's records read go to this node; its
    // textures are listed for it alone.
    mAttributeNode = &node;
    // The list is cleared before and after the read, so textures of one model are never counted
    // for another, whatever was in it on entry.
    mTextureList.clear();
    ReadNodeAttributeByType(node);
    mAttributeNode = nullptr;
    mTextureList.clear();
    return true;
}

void VQmtReaderQmt::ReadNodeAttributeByType(VQmtNode& node)
{
    // Mesh is the starting value, so it stands when there is no "Type" and the subtype is empty,
    // is "Mesh", or is not consulted because the file has the model form.
    qmt5::AttributeType type{"", qmt5::AttributeKind::eMesh, 0};
    // Declared outside the block on purpose: for an unknown type, type.mName points into this
    // string, and the warning at the end of the switch still reads it.
    VString text;
    if (mStream->FieldReadBegin("Type")) {
        text = mStream->FieldReadC();
        mStream->FieldReadEnd();
        // A "Type" record decides alone. If its text is unknown the result is eNone, and the
        // subtype is not tried as a second choice.
        type = qmt5::FindAttributeType(text.Buffer());
    } else if (!IsModelForm() && !mModelSubType.IsEmpty() && mModelSubType != "Mesh") {
        // An object-form record without "Type" names its attribute by its
        // subtype.
        type = qmt5::FindAttributeType(mModelSubType.Buffer());
    }

    // Stays true for each kind that may carry user properties. Camera switchers and unknown types
    // switch it off, so their "UserProperty" records are not read.
    bool userProperties = true;
    switch (type.mKind) {
    case qmt5::AttributeKind::eMesh:
    {
        qmt5::ReadThenAttach(node, VQmtMesh::Create(&mManager, ""), [this](VQmtMesh& mesh) { ReadVQmtMesh(mesh); });
        break;
    }
    case qmt5::AttributeKind::eNull:
    {
        qmt5::ReadThenAttach(node, VQmtNull::Create(&mManager, ""),
                             [this](VQmtNull& null) { mRecords->ReadVQmtNull(null); });
        break;
    }
    case qmt5::AttributeKind::eMarker:
    {
        // The type is set while the marker is still unattached, and the record is read after the
        // node has it. ReadVQmtMarker depends on that order, because the type decides which
        // properties exist.
        VQmtMarker* marker = VQmtMarker::Create(&mManager, "");
        qmt5::ReadThenAttach(node, marker,
                             [&](VQmtMarker& made) { made.SetType(static_cast<VQmtMarker::EType>(type.mSubType)); });
        // Compares pointers without following the marker, which ReadThenAttach has destroyed if
        // the node did not take it.
        if (node.GetNodeAttribute() == marker)
            ReadVQmtMarker(*marker);
        break;
    }
    case qmt5::AttributeKind::eSkeleton:
    {
        // "Size" and "Color" of a "Properties" block; "LimbLength" of a
        // limb; a limb node's bare "Size" is in hundredths.
        qmt5::ReadThenAttach(node, VQmtSkeleton::Create(&mManager, ""), [&](VQmtSkeleton& skeleton) {
            // The type must be set before the read, because limbs and limb nodes store their sizes
            // differently.
            skeleton.SetSkeletonType(static_cast<VQmtSkeleton::ESkeletonType>(type.mSubType));
            mRecords->ReadVQmtSkeleton(skeleton);
        });
        break;
    }
    case qmt5::AttributeKind::eNurb:
    {
        qmt5::ReadThenAttach(node, VQmtNurb::Create(&mManager, ""), [this](VQmtNurb& nurb) { ReadVQmtNurb(nurb); });
        break;
    }
    case qmt5::AttributeKind::ePatch:
    {
        qmt5::ReadThenAttach(node, VQmtPatch::Create(&mManager, ""), [this](VQmtPatch& patch) { ReadVQmtPatch(patch); });
        break;
    }
    case qmt5::AttributeKind::eLight:
    {
        // Attached first with an empty callback and read afterwards, so the light already belongs
        // to its node while its record is read. Cameras, meshes, nurbs and patches are read first
        // and attached after.
        VQmtLight* light = VQmtLight::Create(&mManager, "");
        qmt5::ReadThenAttach(node, light, [](VQmtLight&) {});
        if (node.GetNodeAttribute() == light)
            ReadVQmtLight(*light);
        break;
    }
    case qmt5::AttributeKind::eCamera:
    {
        qmt5::ReadThenAttach(node, VQmtCamera::Create(&mManager, ""),
                             [this](VQmtCamera& camera) { ReadVQmtCamera(camera); });
        break;
    }
    case qmt5::AttributeKind::eCameraSwitcher:
    {
        // Attached before it is read, like a light; the comparison below again guards against a
        // switcher that was destroyed.
        VQmtCameraSwitcher* switcher = VQmtCameraSwitcher::Create(&mManager, "");
        qmt5::ReadThenAttach(node, switcher, [](VQmtCameraSwitcher&) {});
        if (node.GetNodeAttribute() == switcher)
            ReadVQmtCameraSwitcher(*switcher);
        userProperties = false;
        break;
    }
    // Only the object is made and attached; this branch reads no content from the record.
    case qmt5::AttributeKind::eOptical:
        node.SetNodeAttribute(VQmtOpticalReference::Create(&mManager, ""));
        break;
    // The node stays without an attribute, but the model is kept with its name, children and
    // transform.
    case qmt5::AttributeKind::eNone:
        // The entry the version-6 reader reports the same under.
        Warn(6006, "Unknown node attribute type", "Node attributes of these types were skipped.", VString(type.mName));
        userProperties = false;
        break;
    }
    if (userProperties)
        ReadUserProperties(node);
}

// ---- User properties ---------------------------------------------------------------------------

bool VQmtReaderQmt::ReadUserProperties(VQmtNode& node)
{
    // Only the model form has "UserProperty" records. In the other form ReadVQmtNode reads these
    // properties along with the property records.
    if (!IsModelForm())
        return true;
    const int count = mStream->FieldGetInstanceCount("UserProperty");
    // Finding a property of a name among many stays fast meanwhile.
    VQmtPropertyHandle nodeRoot = node.GetRootProperty().GetPropertyHandle();
    // Must be matched by EndCreateOrFindProperty after the loop, under the same condition. The
    // loop may therefore leave by break, which still reaches the end call, but not by return.
    if (count > 0)
        nodeRoot.BeginCreateOrFindProperty();
    for (int i = 0; i < count; ++i) {
        if (!mStream->FieldReadBegin("UserProperty", i))
            break;
        // A record without a block has no content to read; its field is closed before the next one
        // is opened.
        if (!mStream->FieldReadBlockBegin()) {
            mStream->FieldReadEnd();
            continue;
        }
        const VString name(mStream->FieldReadC("Name", "UserProp"));
        const VString typeName(mStream->FieldReadC("Type", ""));
        const VString label(mStream->FieldReadC("Label", ""));
        // "Weight" of type "Number" is the property "Weight (Number)": the
        // writers cut that suffix of the user property types. A vector, and
        // a type whose suffix no writer cuts (a string), keep the bare name.
        VString propertyName = name;
        // The suffix takes the file's spelling of the type: the test ignores case, but the name is
        // built from typeName itself.
        if (qmt5::HasUserTypeSuffix(typeName))
            propertyName = name + " (" + typeName + ")";
        // The type is looked up in three steps, each tried only if the one before found nothing:
        // the exact name, the file format's own type name, then any registered type whose name
        // matches without regard to case.
        VQmtDataType dataType = mManager.GetQmtDataTypeFromName(typeName);
        if (!dataType.Valid())
            dataType = FormatPropertyTypeToQmtDataType(typeName);
        // Older writers spelled the type names in any case ("vector").
        for (int t = 0; !dataType.Valid() && !typeName.IsEmpty() && t < mManager.GetQmtDataTypeCount(); ++t) {
            const VQmtDataType& candidate = mManager.GetQmtDataType(t);
            if (candidate.Valid() && strcasecmp(candidate.GetName(), typeName.Buffer()) == 0)
                dataType = candidate;
        }

        // Stays invalid when no type was found or the creation failed. The values are then passed
        // over, and the block and field are still closed below.
        VQmtProperty property;
        if (dataType.Valid())
            property = VQmtProperty::Create(&node, propertyName, dataType, label, true);
        if (property.IsValid()) {
            property.ModifyFlag(QmtPropertyFlags::eUser, true);
            property.ModifyFlag(QmtPropertyFlags::eAnimatable, true);
            // Two views of the type are needed: the user type picks how the value is read, while
            // the basic type tells how many doubles the property stores.
            const EQmtType basic = property.GetPropertyDataType().GetType();
            switch (DataTypeToEUserPropertyType(property.GetPropertyDataType())) {
            case VQmtProperty::eBool:
            {
                // Set receives an untyped address plus a type tag, so the local variable must have
                // exactly the type the tag names. The same holds for each case below.
                const bool value = mStream->FieldReadI("Value", 0) != 0;
                property.Set(&value, eQmtBool);
                break;
            }
            case VQmtProperty::eReal:
            {
                const double value = mStream->FieldReadD("Value", 0.0);
                property.Set(&value, eQmtDouble);
                break;
            }
            case VQmtProperty::eInteger:
            {
                const int value = mStream->FieldReadI("Value", 0);
                property.Set(&value, eQmtInteger);
                break;
            }
            case VQmtProperty::eColor:
            case VQmtProperty::eVector:
            {
                // Three values; a colour of four gets an opaque alpha, a
                // vector of four keeps its own fourth value.
                const bool color = DataTypeToEUserPropertyType(property.GetPropertyDataType()) == VQmtProperty::eColor;
                // The fourth entry is preset to 1 and is not part of the record: 0.2 0.4 0.6
                // becomes 0.2 0.4 0.6 1 in a colour of four. For a vector of four, the Get below
                // replaces the preset with the property's present value.
                double values[4] = {0.0, 0.0, 0.0, 1.0};
                if (basic == eQmtDouble4 && !color)
                    property.Get(values, eQmtDouble4);
                // Without a "Value" record nothing is set and the property keeps the value it was
                // created with. A type of three doubles ignores the fourth entry.
                if (ReadNamedDouble3(mStream, "Value", values))
                    property.Set(values, basic == eQmtDouble4 ? eQmtDouble4 : eQmtDouble3);
                break;
            }
            // Of the remaining types only strings have their value read; another type still gets
            // its property, flags and limits, but no value.
            default:
                if (basic == eQmtString) {
                    const VString text(mStream->FieldReadC("Value", ""));
                    property.Set(&text, eQmtString);
                }
                break;
            }
            // A missing limit becomes an infinite one, so a property without "Min" and "Max" is
            // unbounded on both sides.
            property.SetMinLimit(mStream->FieldReadD("Min", -std::numeric_limits<double>::infinity()));
            property.SetMaxLimit(mStream->FieldReadD("Max", std::numeric_limits<double>::infinity()));
        }
        mStream->FieldReadBlockEnd();
        mStream->FieldReadEnd();
    }
    if (count > 0)
        nodeRoot.EndCreateOrFindProperty();
    return true;
}

// ---- Limits and pivots -------------------------------------------------------------------------

bool VQmtReaderQmt::ReadVQmtNodeLimits(VQmtNode& node)
{
    // Files without the record, or with an empty one, keep the node's limits as they are. Once the
    // block is open, nearly every setting is written, from the file or from the fallback given
    // here.
    if (!mStream->FieldReadBegin("Limits"))
        return true;
    if (!mStream->FieldReadBlockBegin()) {
        mStream->FieldReadEnd();
        return true;
    }
    VQmtLimitsUtilities limits(node.GetLimits());
    using Limits = VQmtLimitsUtilities;
    // The two arrays run in parallel: index 0 is translation, 1 rotation and 2 scaling. The
    // letters form the record names, so index 1 reads "RAuto", "REnable" and "RXDefault".
    static const Limits::ELimitType kTypes[] = {Limits::eTranslation, Limits::eRotation, Limits::eScaling};
    static const char* const kLetters[] = {"T", "R", "S"};
    // The fallbacks differ: a missing "Auto" record counts as on, a missing "Enable" record as
    // off.
    for (int i = 0; i < 3; ++i)
        limits.SetAuto(kTypes[i], mStream->FieldReadI((VString(kLetters[i]) + "Auto").Buffer(), 1) != 0);
    for (int i = 0; i < 3; ++i)
        limits.SetEnable(kTypes[i], mStream->FieldReadI((VString(kLetters[i]) + "Enable").Buffer(), 0) != 0);
    for (int i = 0; i < 3; ++i) {
        // Scaling falls back to 1 because a scale of 0 would flatten the model; a file without
        // "SYDefault" gives a y scale of 1.
        const double fallback = kTypes[i] == Limits::eScaling ? 1.0 : 0.0;
        const VString letter(kLetters[i]);
        const VQmtVector4 value(mStream->FieldReadD((letter + "XDefault").Buffer(), fallback),
                                mStream->FieldReadD((letter + "YDefault").Buffer(), fallback),
                                mStream->FieldReadD((letter + "ZDefault").Buffer(), fallback));
        limits.SetDefault(kTypes[i], value);
    }
    // Types outside the enumerations are passed over.
    const int rotationType = mStream->FieldReadI("RType", 1);
    if (rotationType == Limits::eSpherical || rotationType == Limits::eEuler)
        limits.SetRotationType(static_cast<Limits::ERotationType>(rotationType));
    const int clampType = mStream->FieldReadI("RClampType", 0);
    if (clampType == Limits::eRotationClampType0 || clampType == Limits::eRotationClampType1)
        limits.SetRotationClampType(static_cast<Limits::ERotationClampType>(clampType));
    limits.SetRotationAxis(VQmtVector4(mStream->FieldReadD("RXAxis", 0.0), mStream->FieldReadD("RYAxis", 0.0),
                                       mStream->FieldReadD("RZAxis", 0.0)));
    // The axis length lives in the node's property; the limits' view of it
    // lasts only as long as the view.
    const double axisLength = mStream->FieldReadD("AxisLen", 1.0);
    limits.SetAxisLength(axisLength);
    // The property is written only if it exists and holds a double, because the address passed to
    // Set is read as one.
    VQmtProperty axisProperty = node.FindProperty("AxisLen");
    if (axisProperty.IsValid() && axisProperty.GetPropertyDataType().GetType() == eQmtDouble)
        axisProperty.Set(&axisLength, eQmtDouble);
    mStream->FieldReadBlockEnd();
    mStream->FieldReadEnd();
    return true;
}

bool VQmtReaderQmt::ReadVQmtNodePivots(VQmtNode& node)
{
    if (!mStream->FieldReadBegin("Pivots"))
        return true;
    if (mStream->FieldReadBlockBegin()) {
        mStream->FieldReadI("Version", 0);
        // "Package" fills the source pivot set and "File" the destination set. Each is read
        // independently, so a file may hold one without the other.
        static const struct
        {
            const char* mName;
            VQmtNode::EPivotSet mSet;
        } kSets[] = {{"Package", VQmtNode::eSourcePivotSet}, {"File", VQmtNode::eDestinationPivotSet}};
        for (const auto& pivotSet : kSets) {
            // Nothing was opened, so there is nothing to close before trying the other set.
            if (!mStream->FieldReadBegin(pivotSet.mName))
                continue;
            if (mStream->FieldReadBlockBegin()) {
                const VQmtNode::EPivotSet set = pivotSet.mSet;
                // Without this record the set keeps its present state, even if vectors are read
                // for it below.
                if (mStream->FieldReadBegin("PivotEnabled")) {
                    node.SetPivotState(set, mStream->FieldReadI() != 0 ? VQmtNode::ePivotStateInUse
                                                                       : VQmtNode::ePivotStateNotInUse);
                    mStream->FieldReadEnd();
                }
                // x, y and z of the set's vector; missing records leave it.
                for (const qmt5::PivotVector& pivot : qmt5::kPivotVectors) {
                    // Starts from the node's present vector, because the file holds three numbers
                    // and the vector has four components. With 1, 2, 3 in the file, the first
                    // three are replaced and the fourth goes back as it was.
                    VQmtVector4 vector = (node.*pivot.mGet)(set);
                    double values[3] = {vector[0], vector[1], vector[2]};
                    if (ReadNamedDouble3(mStream, pivot.mName, values)) {
                        vector[0] = values[0];
                        vector[1] = values[1];
                        vector[2] = values[2];
                        (node.*pivot.mSet)(set, vector);
                    }
                }
                mStream->FieldReadBlockEnd();
            }
            mStream->FieldReadEnd();
        }
        mStream->FieldReadBlockEnd();
    }
    mStream->FieldReadEnd();
    return true;
}

// ---- Default channel values --------------------------------------------------------------------

bool VQmtReaderQmt::ReadVQmtNodeDefaultAttributes(VQmtNode& node)
{
    // Provides the curve nodes that the "Channel" records are read into. Without a root there is
    // nowhere to put them, so the node keeps its default transform and the read still succeeds.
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
        // A channel that is missing, or has other than three components, is skipped, and the
        // node's default for it stays untouched.
        VFCurveNode* channel = root->FindRecursive(kChannels[i]);
        if (channel == nullptr || channel->GetCount() != 3)
            continue;
        // Component by component: a file may hang more below a component.
        double values[3] = {};
        for (int k = 0; k < 3; ++k) {
            // Both the component and its curve may be missing, and each is tested before use.
            // Curve values of 1 and 2 and a third component without a curve give the vector 1, 2,
            // 0.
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

// ---- "Properties" ------------------------------------------------------------------------------

bool VQmtReaderQmt::VQmtReadProperties(VQmtObject* object)
{
    // Does nothing, and answers true, for a null object, for the object form and for a record
    // without "Properties"; callers need not test for these themselves.
    if (object == nullptr || !IsModelForm() || !mStream->FieldReadBegin("Properties"))
        return true;
    if (!mStream->FieldReadBlockBegin()) {
        mStream->FieldReadEnd();
        return true;
    }
    // Only blocks of version 100 or higher are read. Version 99, or a block without a version,
    // which counts as 0, is closed unread.
    if (mStream->FieldReadI("Version", 0) > 99) {
        // The object's own properties, then those of its node attribute.
        VQmtObject* owners[2] = {object, nullptr};
        if (VQmtNode* node = dynamic_cast<VQmtNode*>(object))
            owners[1] = node->GetNodeAttribute();
        else
            owners[1] = object->GetRootProperty().GetSrcObject(VQmtNodeAttribute::ClassId, 0);
        // Keeps an object from being read twice when the lookup returns the object itself.
        if (owners[1] == object)
            owners[1] = nullptr;
        for (VQmtObject* owner : owners) {
            if (owner == nullptr)
                continue;
            const VQmtPropertyHandle root = owner->GetRootProperty().GetPropertyHandle();
            // The loop goes through the object's properties, nested ones included, and looks each
            // up in the file by name. The order of the entries in the file does not matter, and an
            // entry without a matching property is passed over.
            for (VQmtPropertyHandle handle = root.GetFirstDescendent(); handle.Valid();
                 handle = root.GetNextDescendent(handle)) {
                VQmtProperty property(handle);
                // Animatable values come from the default channels and takes.
                if (property.GetFlag(QmtPropertyFlags::eAnimatable))
                    continue;
                const VString name = property.GetName();
                if (name.IsEmpty() || !mStream->FieldReadBegin(name))
                    continue;
                // This one type decides both how the value is read and which tag is given to Set,
                // so the local variable in each case must match it.
                const EQmtType basic = property.GetPropertyDataType().GetType();
                switch (basic) {
                case eQmtBool:
                {
                    const bool value = mStream->FieldReadI() != 0;
                    property.Set(&value, basic);
                    break;
                }
                case eQmtInteger:
                case eQmtEnum:
                {
                    const int value = mStream->FieldReadI();
                    property.Set(&value, basic);
                    break;
                }
                case eQmtFloat:
                {
                    const float value = mStream->FieldReadF();
                    property.Set(&value, basic);
                    break;
                }
                case eQmtDouble:
                case eQmtDouble3:
                case eQmtDouble4:
                case eQmtDouble44:
                {
                    // The types made of doubles differ only in their count: 1, 3, 4 or, for a
                    // matrix, 16. The array is sized for the largest, and Set takes as many values
                    // as the type has.
                    const int n = basic == eQmtDouble ? 1 : basic == eQmtDouble3 ? 3 : basic == eQmtDouble4 ? 4 : 16;
                    double values[16] = {};
                    for (int k = 0; k < n; ++k)
                        values[k] = mStream->FieldReadD();
                    property.Set(values, basic);
                    break;
                }
                case eQmtString:
                {
                    const VString value(mStream->FieldReadC());
                    property.Set(&value, basic);
                    break;
                }
                case eQmtTime:
                {
                    const VTime value = mStream->FieldReadT();
                    property.Set(&value, basic);
                    break;
                }
                case eQmtDistance:
                {
                    // The number stands before the unit in the field, so the two reads must keep
                    // this order.
                    const float value = mStream->FieldReadF();
                    const VString unit(mStream->FieldReadC());
                    const qmtDistance distance(value, unit);
                    property.Set(&distance, basic);
                    break;
                }
                // Other types leave the property unchanged. The field was opened before the switch
                // and is closed after it in this case too.
                default:
                    break;
                }
                mStream->FieldReadEnd();
            }
        }
    }
    mStream->FieldReadBlockEnd();
    mStream->FieldReadEnd();
    return true;
}

// Reads the generic record and then brings the node's pivots and limits in line with its
// properties. The update runs whatever the read answered, and the answer is passed on to the
// caller.
bool VQmtReaderQmt::ReadVQmtNodeProperties(VQmtNode& node)
{
    const bool ok = VQmtReadProperties(&node);
    node.UpdatePivotsAndLimitsFromProperties();
    return ok;
}

// ---- Hierarchy, targets and up nodes -----------------------------------------------------------

bool VQmtReaderQmt::ReadHierarchy(VQmtNode& root)
{
    // The name lists below are resolved for the model form only; for the other form this step has
    // nothing to do.
    if (!IsModelForm())
        return true;
    // Runs once all models are read, because every step looks nodes up by name. A step that fails
    // stops those after it. The "LINK" option leaves out ResolveLinks alone; targets and up nodes
    // are still resolved.
    bool ok = ResolveHierarchy(root);
    if (ok && GetBoolOption("LINK", true))
        ok = ResolveLinks(root);
    if (ok)
        ok = ResolveTargets(root);
    if (ok)
        ok = ResolveUpNodes(root);
    return ok;
}

bool VQmtReaderQmt::ResolveHierarchy(VQmtNode& root)
{
    // Children by name, in sorted node order; a name that would make a loop
    // is refused and its node goes under the root below.
    HierarchyLinks links;
    // The models follow their parents, and the other sections follow the
    // models: a child missing from a file that ends with its models is one
    // the file ends before. (A child missing elsewhere is left out, as
    // files of other writers may name them.)
    const bool endsWithModels = !HoldsSectionsAfterModels();
    for (const auto& [name, node] : mNodeNames) {
        for (unsigned int count = node->GetChildNameCount(), i = 0; i < count; ++i) {
            VQmtNode* child = FindNode(node->GetChildName(i));
            // A missing child is an error only in a file that ends with its models; otherwise it
            // is skipped. For example, if "Hip" lists "Knee" and the file stops after "Hip", the
            // import fails with a message naming both.
            if (child == nullptr && endsWithModels) {
                const std::string text = std::string("File is corrupted: the file ends before the model \"") +
                                         node->GetChildName(i) + "\", which the model \"" + node->GetName() +
                                         "\" names among its children (the file is cut short)";
                mError.SetLastError(eFileCorrupted, text.c_str());
                return false;
            }
            // Only the too-deep answer is reported here, with the child's name. What Apply finds
            // later comes back as a bare count, hence the warning without a name.
            if (child != nullptr && links.Claim(node, child) == HierarchyLinks::eTooDeep)
                WarnHierarchyTooDeep(child->GetName());
        }
    }
    if (links.Apply(root) > 0)
        WarnHierarchyTooDeep("");
    // Must follow Apply: before it the nodes have no parents yet, and each would be put straight
    // under the root. Now it catches top-level models and those whose link was refused, so none is
    // lost from the scene.
    for (const auto& [name, node] : mNodeNames) {
        if (node->GetParent() == nullptr)
            root.AddChild(node);
    }
    return true;
}

bool VQmtReaderQmt::ResolveTargets(VQmtNode&)
{
    // FindNode gives null for a name no model has, and that null is passed on as the target. A
    // missing target is thus not an error, unlike a missing child in a file cut short.
    for (const auto& [name, node] : mTargetNames)
        node->SetTarget(FindNode(name.c_str()));
    return true;
}

bool VQmtReaderQmt::ResolveUpNodes(VQmtNode&)
{
    // Same lookup as for the targets, but it sets the up node. The two lists are independent, so a
    // model may have one without the other.
    for (const auto& [name, node] : mUpNodeNames)
        node->SetTargetUp(FindNode(name.c_str()));
    return true;
}
