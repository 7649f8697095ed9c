// The "Model" records of the version-5 writer: one record per node, its
// parameters, limits, targets, lists of animated channels, user
// properties, the records of its attribute, the default values of its
// channels and the list of its children.
#include "vqmtio/qmt5/VQmtWriterQmt.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/take/VQmtTakeNode.h"
#include "base/math/VQmtColor.h"
#include "legacy/datatypes/VDataTypes.h"
#include "object/datatypes/QmtTypes.h"
#include "object/properties/VQmtProperty.h"
#include "object/properties/VQmtPropertyFlags.h"
#include "object/properties/VQmtPropertyHandle.h"
#include "scene/attributes/VQmtLimitsUtilities.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/geometry/VQmtPatch.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeWalk.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt5/TransformChannels.h"

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

namespace {
// "Version" of a "Model" record.
const int kModelVersion = 194;
// The size a null is written with when the node has no null object.
const double kDefaultNullSize = 100.0;

// "Shading" characters by shading mode 1 to 5; none for the others.
char ShadingCharacter(VQmtNode::EShadingMode mode)
{
    static const char kCharacters[] = {'W', 'F', 'Y', 'T', 'U'};
    // The table is indexed by mode minus one: mode 1 gives 'W' and mode 3 gives 'Y'. Mode 0
    // becomes index -1 and mode 6 index 5; both fail the test below and give '\0', which tells
    // WriteVQmtNodeShading to write no record.
    const int index = static_cast<int>(mode) - 1;
    return index >= 0 && index < 5 ? kCharacters[index] : '\0';
}

// WriteGlobalCameraAndTimeSettings spells the same three texts for the producer cameras, so a
// change here has to be made there too.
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

void WriteD3(VQmt* file, const char* name, double x, double y, double z)
{
    file->FieldWriteBegin(name);
    file->FieldWriteD(x);
    file->FieldWriteD(y);
    file->FieldWriteD(z);
    file->FieldWriteEnd();
}

void WriteD1(VQmt* file, const char* name, double value)
{
    file->FieldWriteBegin(name);
    file->FieldWriteD(value);
    file->FieldWriteEnd();
}

// A target rotation that changes nothing: all components near zero, or
// each a half turn.
bool IsNeutral(const VQmtVector4& vector)
{
    // Both readings are tested in one pass, and each must hold for all three components: (0, 0, 0)
    // and (180, 180, 180) are neutral, (0, 180, 0) is not. A NaN fails the comparisons, so such a
    // vector counts as not neutral and is written.
    bool zero = true;
    bool halfTurns = true;
    for (int i = 0; i < 3; ++i) {
        zero = zero && std::fabs(vector[i]) <= 1e-6;
        // fmod keeps the sign of its first argument, hence the two comparisons below: 540 leaves
        // 180 and -540 leaves -180, and both are half turns.
        const double turn = std::fmod(vector[i], 360.0);
        halfTurns = halfTurns && (std::fabs(turn - 180.0) <= 1e-6 || std::fabs(turn + 180.0) <= 1e-6);
    }
    return zero || halfTurns;
}

// The null test lets callers pass the result of GetNodeAttribute unchecked: a node without an
// attribute counts as not animated there. The casts are needed because IsChannelAnimated takes its
// names as non-const text.
bool Animated(VQmtTakeNodeContainer* object, const char* channel, const char* subChannel)
{
    return object != nullptr &&
           object->IsChannelAnimated(nullptr, const_cast<char*>(channel), const_cast<char*>(subChannel));
}

bool AnimatedOf(VQmtTakeNodeContainer* object, VDataType* type)
{
    return object != nullptr && object->IsChannelAnimated(nullptr, nullptr, type);
}

// The channel is animated on the node or on its attribute.
bool NodeAnimated(VQmtNode& node, const char* channel, const char* subChannel = nullptr)
{
    return Animated(&node, channel, subChannel) || Animated(node.GetNodeAttribute(), channel, subChannel);
}

bool NodeVectorAnimated(VQmtNode& node, const char* channel)
{
    return NodeAnimated(node, channel, "X") || NodeAnimated(node, channel, "Y") || NodeAnimated(node, channel, "Z");
}

bool NodeAnimatedOf(VQmtNode& node, VDataType* type)
{
    return AnimatedOf(&node, type) || AnimatedOf(node.GetNodeAttribute(), type);
}

// The node's user properties, in property order.
std::vector<VQmtProperty> UserProperties(VQmtNode& node)
{
    std::vector<VQmtProperty> result;
    // The walk covers everything below the root property and not just its direct children, so a
    // user property nested in another is found as well. An invalid handle ends it, and a node
    // without user properties gives an empty list.
    const VQmtPropertyHandle root = node.GetRootProperty().GetPropertyHandle();
    for (VQmtPropertyHandle handle = root.GetFirstDescendent(); handle.Valid();
         handle = root.GetNextDescendent(handle)) {
        VQmtProperty property(handle);
        if (property.GetFlag(QmtPropertyFlags::eUser))
            result.push_back(property);
    }
    return result;
}
} // namespace

// Cuts one trailing type suffix off a user property's name: for a data type named T, "Weight (T)"
// becomes "Weight". The first match ends the search, so a name with two suffixes loses just the
// last one. A name without a known suffix stays as it is.
void RemoveTypeIdentifierFromName(VString& name)
{
    // Relies on the enumerators from eBool to eVector being consecutive, since the loop counts
    // through them as integers and casts back. The suffix of a type added outside that range would
    // not be removed.
    for (int type = VQmtProperty::eBool; type <= VQmtProperty::eVector; ++type) {
        const VQmtDataType& dataType = EUserPropertyTypeToDataType(static_cast<VQmtProperty::EUserPropertyType>(type));
        const VString suffix = VString(" (") + VString(dataType.GetName()) + VString(")");
        const int length = static_cast<int>(name.GetLen());
        const int suffixLength = static_cast<int>(suffix.GetLen());
        // The length is compared first so that Right is not asked for more characters than the
        // name has and the subtraction below cannot go negative.
        if (length >= suffixLength && name.Right(static_cast<unsigned long>(suffixLength)) == suffix) {
            name = name.Left(static_cast<unsigned long>(length - suffixLength));
            return;
        }
    }
}

// ---- The walk --------------------------------------------------------------------------------

bool VQmtWriterQmt::WriteNode(VQmtNode* root)
{
    // The nodes below root, parents first, each followed by the nodes below
    // it, on a walk that keeps its path on the heap: the scene decides how
    // deep the hierarchy is.
    VQmtNodeWalk::PreOrder(root, [this, root](VQmtNode* node) {
        // The root itself gets no record, but it still takes part in the progress and the count
        // below.
        if (node != root)
            WriteVQmtNode(*node);
        if (mExporter != nullptr) {
            // The node just handled is not in this percentage yet, since the count goes up after
            // the report: a count of 1 and a total of 4 give 25. The 100.0 makes the division a
            // floating one, and a total of zero gives 0 instead of a division by zero.
            const double fraction = mModelTotal > 0 ? mModelCount * 100.0 / mModelTotal : 0.0;
            mExporter->ProgressUpdate(nullptr, nullptr, nullptr, static_cast<float>(fraction));
        }
        ++mModelCount;
    });
    return true;
}

// The name written here is what other records refer to. The lists of children, the targets and the
// camera and gobo lists all use the same call with the namespace prefix, so a change of naming in
// one place would break those references.
bool VQmtWriterQmt::WriteVQmtNode(VQmtNode& node)
{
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

// Opens no record of its own, so the caller must have a block open. WriteVQmtNode uses it for the
// nodes of the scene and WriteCameraSwitcher for the node of the switcher. For the producer
// cameras, WriteGlobalCameraAndTimeSettings calls some of these steps itself and leaves out the
// target.
bool VQmtWriterQmt::WriteVQmtNodeParameters(VQmtNode& node)
{
    mStream->FieldWriteI("Version", kModelVersion);
    mStream->FieldWriteI("MultiLayer", node.GetMultiLayer() ? 1 : 0);
    mStream->FieldWriteI("MultiTake", static_cast<int>(node.GetMultiTakeMode()));
    WriteVQmtNodeShading(node);
    mStream->FieldWriteC("Culling", CullingText(node.mCullingType));
    WriteVQmtNodeLimits(node);
    WriteVQmtNodeTarget(node);
    WriteVQmtNodeAnimatedProperties(node);
    WriteVQmtNodeAttribute(node);
    return true;
}

// A visible node gets no "Hidden" record, and a shading mode without a character gets no "Shading"
// record. The state of the node at the time of the call counts, which the producer cameras depend
// on.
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

// A node without limits gets no record, while one with limits gets the "Limits" block even if all
// its values are neutral. The "Auto" flag is written for translation, rotation and scaling alike;
// a type that is automatic gets nothing more, neither its enable flag nor its values nor, for
// rotation, its type and axis.
bool VQmtWriterQmt::WriteVQmtNodeLimits(VQmtNode& node)
{
    VQmtNodeLimits* nodeLimits = node.GetLimits();
    if (nodeLimits == nullptr)
        return true;
    const VQmtLimitsUtilities limits(nodeLimits);
    typedef VQmtLimitsUtilities L;
    // kTypes and kPrefixes run in step: index 1 is rotation in the one and 'R' in the other, so
    // they have to be reordered together.
    static const L::ELimitType kTypes[] = {L::eTranslation, L::eRotation, L::eScaling};
    static const char kPrefixes[] = {'T', 'R', 'S'};
    static const char kAxes[] = {'X', 'Y', 'Z'};
    mStream->FieldWriteBegin("Limits");
    mStream->FieldWriteBlockBegin();
    for (int t = 0; t < 3; ++t)
        mStream->FieldWriteI((std::string(1, kPrefixes[t]) + "Auto").c_str(), limits.GetAuto(kTypes[t]) ? 1 : 0);
    for (int t = 0; t < 3; ++t) {
        if (!limits.GetAuto(kTypes[t]))
            mStream->FieldWriteI((std::string(1, kPrefixes[t]) + "Enable").c_str(),
                                 limits.GetEnable(kTypes[t]) ? 1 : 0);
    }
    static const char* const kKinds[] = {"Default", "Min", "Max"};
    // The kind is the outer loop, so the defaults of all types come first, then the minimums, then
    // the maximums.
    for (int kind = 0; kind < 3; ++kind) {
        for (int t = 0; t < 3; ++t) {
            if (limits.GetAuto(kTypes[t]))
                continue;
            const VQmtVector4 values = kind == 0   ? limits.GetDefault(kTypes[t])
                                       : kind == 1 ? limits.GetMin(kTypes[t])
                                                   : limits.GetMax(kTypes[t]);
            // A neutral value is left out, so a missing record means 0 for translation and
            // rotation and 1 for scaling. A scaling minimum of 0 on the first axis is therefore
            // written as "SXMin", while a translation minimum of 0 gives no record.
            const double neutral = kTypes[t] == L::eScaling ? 1.0 : 0.0;
            for (int axis = 0; axis < 3; ++axis) {
                // A NaN is not the neutral value and is written.
                if (values[axis] == neutral)
                    continue;
                const std::string name = std::string(1, kPrefixes[t]) + kAxes[axis] + kKinds[kind];
                WriteD1(mStream, name.c_str(), values[axis]);
            }
        }
    }
    if (!limits.GetAuto(L::eRotation)) {
        if (limits.GetRotationType() != L::eEuler)
            mStream->FieldWriteI("RType", static_cast<int>(limits.GetRotationType()));
        if (limits.GetRotationClampType() != L::eRotationClampType0)
            mStream->FieldWriteI("RClampType", static_cast<int>(limits.GetRotationClampType()));
        const VQmtVector4 axis = limits.GetRotationAxis();
        static const char* const kAxisNames[] = {"RXAxis", "RYAxis", "RZAxis"};
        for (int i = 0; i < 3; ++i) {
            if (axis[i] != 0.0)
                WriteD1(mStream, kAxisNames[i], axis[i]);
        }
        if (limits.GetAxisLength() != 1.0)
            WriteD1(mStream, "AxisLen", limits.GetAxisLength());
    }
    mStream->FieldWriteBlockEnd();
    mStream->FieldWriteEnd();
    return true;
}

// The two parts are independent: the up node is written even when there is no target, whereas the
// two rotations belong to the target and are left out without it, or when IsNeutral holds for
// them.
bool VQmtWriterQmt::WriteVQmtNodeTarget(VQmtNode& node)
{
    if (const VQmtNode* target = node.GetTarget()) {
        mStream->FieldWriteC("LookAtModel", target->GetNameWithNameSpacePrefix());
        const VQmtVector4 post = node.GetPostTargetRotation();
        if (!IsNeutral(post))
            WriteD3(mStream, "PostTargetRotation", post[0], post[1], post[2]);
        const VQmtVector4 up = node.GetTargetUpVector();
        if (!IsNeutral(up))
            WriteD3(mStream, "UpTargetRotation", up[0], up[1], up[2]);
    }
    if (const VQmtNode* up = node.GetTargetUp())
        mStream->FieldWriteC("UpVectorModel", up->GetNameWithNameSpacePrefix());
    return true;
}

// Writes two parallel lists and then a block for each user property. "AnimatedProperty" and
// "Animated" are filled from the same pairs, so the entries at one position in both name the same
// channel. A new channel must therefore be added to channels as a pair, before the lists are
// written.
bool VQmtWriterQmt::WriteVQmtNodeAnimatedProperties(VQmtNode& node)
{
    // The transform channels are listed whether animated or not, in step with
    // WriteVQmtNodeDefaultAttributes, which asks for them in either case.
    std::vector<std::pair<std::string, std::string>> channels = {{"mTranslationProperty", "Lcl Translation"},
                                                                 {"mRotationProperty", "Lcl Rotation"},
                                                                 {"mScalingProperty", "Lcl Scaling"}};
    if (NodeAnimatedOf(node, VDataTypeVisibility::DataType))
        channels.emplace_back("mVisibilityProperty", "Visibility");
    if (node.GetLight() != nullptr) {
        if (NodeVectorAnimated(node, "Color"))
            channels.emplace_back("mLightColor", "Color");
        // Both texts of a std::pair built this way decay to const char*, so the entries have one
        // type in spite of their different lengths, which the braced list needs. The animation
        // test uses the second name; the first is just written.
        for (const auto& [old, name] :
             {std::pair{"mIntensity", "Intensity"}, std::pair{"mConeAngle", "Cone angle"}, std::pair{"mFog", "Fog"}}) {
            if (NodeAnimated(node, name))
                channels.emplace_back(old, name);
        }
    } else if (node.GetCameraSwitcher() == nullptr) {
        if (node.GetCamera() != nullptr) {
            static const std::pair<const char*, const char*> kCamera[] = {{"mRollProperty", "Roll"},
                                                                          {"mApertureProperty", "FieldOfView"},
                                                                          {"mFieldOfViewXProperty", "FieldOfViewX"},
                                                                          {"mFieldOfViewYProperty", "FieldOfViewY"},
                                                                          {"mOpticalCenterXProperty", "OpticalCenterX"},
                                                                          {"mOpticalCenterYProperty", "OpticalCenterY"},
                                                                          {"mTurnTableProperty", "TurnTable"}};
            for (const auto& [old, name] : kCamera) {
                if (NodeAnimated(node, name))
                    channels.emplace_back(old, name);
            }
            if (NodeVectorAnimated(node, "BackgroundColor"))
                channels.emplace_back("mBackColorProperty", "BackgroundColor");
        } else if (const VQmtMarker* marker = node.GetMarker()) {
            if (marker->GetType() == VQmtMarker::eOptical && NodeAnimatedOf(node, VDataTypeOcclusion::DataType))
                channels.emplace_back("Occlusion", "Occlusion");
            if (marker->GetType() == VQmtMarker::eIK_Effector) {
                if (NodeAnimatedOf(node, VDataTypeIKReachTranslation::DataType))
                    channels.emplace_back("IK Reach Translation", "IK Reach Translation");
                if (NodeAnimatedOf(node, VDataTypeIKReachRotation::DataType))
                    channels.emplace_back("IK Reach Rotation", "IK Reach Rotation");
            }
        }
    } else if (NodeAnimated(node, "Camera Index")) {
        // Reached for a node that has a switcher, since this branch belongs to the test for a
        // missing switcher above.
        channels.emplace_back("mCameraIndexProperty", "Camera Index");
    }
    // User properties come last and are listed without an animation test. Both lists get the
    // shortened name, and userNames keeps it for the blocks below, so users and userNames must
    // have the same length and order.
    const std::vector<VQmtProperty> users = UserProperties(node);
    std::vector<VString> userNames;
    for (const VQmtProperty& property : users) {
        VString name = property.GetName();
        RemoveTypeIdentifierFromName(name);
        userNames.push_back(name);
        channels.emplace_back(name.Buffer(), name.Buffer());
    }
    mStream->FieldWriteBegin("AnimatedProperty");
    for (const auto& channel : channels)
        mStream->FieldWriteC(channel.first.c_str());
    mStream->FieldWriteEnd();
    mStream->FieldWriteBegin("Animated");
    for (const auto& channel : channels)
        mStream->FieldWriteC(channel.second.c_str());
    mStream->FieldWriteEnd();

    for (size_t i = 0; i < users.size(); ++i) {
        const VQmtProperty& property = users[i];
        mStream->FieldWriteBegin("UserProperty");
        mStream->FieldWriteBlockBegin();
        mStream->FieldWriteC("Name", userNames[i]);
        mStream->FieldWriteC("Type", property.GetPropertyDataType().GetName());
        mStream->FieldWriteC("Label", property.GetLabel());
        // The value itself, which readers of older files take from here.
        double values[4] = {0.0, 0.0, 0.0, 0.0};
        // The buffer above has four elements because a property of type eQmtDouble4 fills four,
        // although three are written. The variable handed to Get must match the type asked for. A
        // type not listed here gets no "Value" record but can still get its limits.
        switch (property.GetPropertyDataType().GetType()) {
        case eQmtBool:
        {
            bool value = false;
            property.Get(&value, eQmtBool);
            mStream->FieldWriteI("Value", value ? 1 : 0);
            break;
        }
        case eQmtInteger:
        case eQmtEnum:
        {
            int value = 0;
            property.Get(&value, eQmtInteger);
            mStream->FieldWriteI("Value", value);
            break;
        }
        case eQmtDouble3:
        case eQmtDouble4:
            property.Get(values, property.GetPropertyDataType().GetType());
            WriteD3(mStream, "Value", values[0], values[1], values[2]);
            break;
        case eQmtFloat:
        case eQmtDouble:
            property.Get(values, eQmtDouble);
            WriteD1(mStream, "Value", values[0]);
            break;
        case eQmtString:
        {
            VString text;
            property.Get(&text, eQmtString);
            mStream->FieldWriteC("Value", text);
            break;
        }
        default:
            break;
        }
        const double minimum = property.GetMinLimit();
        // A minimum of minus infinity or NaN gives no record. NaN needs its own test because
        // comparing it with a number is false, so the first test alone would let it through. The
        // maximum below mirrors this with plus infinity.
        if (!(minimum < -DBL_MAX) && !std::isnan(minimum))
            WriteD1(mStream, "Min", minimum);
        const double maximum = property.GetMaxLimit();
        if (!(maximum > DBL_MAX) && !std::isnan(maximum))
            WriteD1(mStream, "Max", maximum);
        mStream->FieldWriteBlockEnd();
        mStream->FieldWriteEnd();
    }
    return true;
}

// ---- Attributes ------------------------------------------------------------------------------

bool VQmtWriterQmt::WriteVQmtNodeAttribute(VQmtNode& node)
{
    // Chooses the records by attribute type and falls back to a null where there is no attribute.
    // The dereferences below rely on each getter returning the attribute whose type was just
    // tested; the writers of nulls and markers accept a missing one instead.
    VQmtNodeAttribute* attribute = node.GetNodeAttribute();
    if (attribute == nullptr)
        return WriteVQmtNull(nullptr);
    // With the "MODEL" option off, meshes, nurbs and patches are written as a null of the default
    // size, so the node keeps its name, transform and children while its shape is left out.
    // Markers, skeletons, cameras and lights do not depend on the option.
    const bool models = GetBoolOption("MODEL");
    switch (attribute->GetAttributeType()) {
    case VQmtNodeAttribute::eNull:
        return WriteVQmtNull(node.GetNull());
    case VQmtNodeAttribute::eMarker:
        return WriteVQmtMarker(node);
    case VQmtNodeAttribute::eSkeleton:
        return WriteVQmtSkeleton(*node.GetSkeleton());
    case VQmtNodeAttribute::eMesh:
        return models ? WriteVQmtMesh(*node.GetMesh()) : WriteVQmtNull(nullptr);
    case VQmtNodeAttribute::eNurb:
        return models ? WriteVQmtNurb(*node.GetNurb()) : WriteVQmtNull(nullptr);
    case VQmtNodeAttribute::ePatch:
        return models ? WriteVQmtPatch(*node.GetPatch()) : WriteVQmtNull(nullptr);
    case VQmtNodeAttribute::eCamera:
        return WriteVQmtCamera(*node.GetCamera(), false);
    case VQmtNodeAttribute::eCameraSwitcher:
        return WriteVQmtCameraSwitcher(*node.GetCameraSwitcher());
    case VQmtNodeAttribute::eLight:
        return WriteVQmtLight(*node.GetLight());
    case VQmtNodeAttribute::eOpticalReference:
        mStream->FieldWriteC("Type", "Optical");
        mStream->FieldWriteC("TypeFlags", "Marker");
        return true;
    default:
        Warn(std::string("the node \"") + node.GetNameWithoutNameSpacePrefix().Buffer() +
             "\" has an attribute that version 5 cannot hold; it is written without it");
        return models ? true : WriteVQmtNull(nullptr);
    }
}

bool VQmtWriterQmt::WriteVQmtNull(VQmtNull* null)
{
    mStream->FieldWriteC("Type", "Null");
    mStream->FieldWriteC("TypeFlags", "Null");
    mStream->FieldWriteBegin("Properties");
    mStream->FieldWriteBlockBegin();
    mStream->FieldWriteI("Version", 100);
    WriteD1(mStream, "Size", null != nullptr ? null->Size.Get() : kDefaultNullSize);
    mStream->FieldWriteBlockEnd();
    mStream->FieldWriteEnd();
    return true;
}

// The color goes out twice from the same VQmtColor: as one record in "Properties" and as the
// defaults of a "Color" channel, with X, Y and Z for red, green and blue. Both must keep the same
// source to agree.
bool VQmtWriterQmt::WriteVQmtMarker(VQmtNode& node)
{
    VQmtMarker* marker = node.GetMarker();
    if (marker == nullptr)
        return WriteVQmtNull(nullptr);
    static const char* const kTypes[] = {"Marker", "OpticalMarker", "FKEffector", "IKEffector"};
    const int type = static_cast<int>(marker->GetType());
    // The type indexes the table directly, so the order of the texts must match the enumerators:
    // type 1 gives "OpticalMarker". A type outside 0 to 3 gets no "Type" record, while the rest is
    // still written.
    if (type >= 0 && type < 4)
        mStream->FieldWriteC("Type", kTypes[type]);
    mStream->FieldWriteC("TypeFlags", "Marker");
    const VQmtColor color = marker->GetColor();
    mStream->FieldWriteBegin("Properties");
    mStream->FieldWriteBlockBegin();
    mStream->FieldWriteI("Version", 100);
    mStream->FieldWriteI("Look", static_cast<int>(marker->GetLook()));
    WriteD1(mStream, "Size", marker->GetSize());
    WriteD3(mStream, "Color", color.mRed, color.mGreen, color.mBlue);
    mStream->FieldWriteI("ShowLabel", marker->GetShowLabel() ? 1 : 0);
    mStream->FieldWriteBlockEnd();
    mStream->FieldWriteEnd();
    // The reach values are written here when they are not animated. When they are,
    // WriteVQmtNodeAnimatedProperties has listed their channels instead, so the tests in the two
    // methods have to stay opposite.
    if (type == VQmtMarker::eIK_Effector) {
        if (!NodeAnimatedOf(node, VDataTypeIKReachTranslation::DataType))
            WriteD1(mStream, "IKReachTranslation", marker->GetDefaultIKReachTranslation());
        if (!NodeAnimatedOf(node, VDataTypeIKReachRotation::DataType))
            WriteD1(mStream, "IKReachRotation", marker->GetDefaultIKReachRotation());
    }
    mStream->FieldWriteBegin("Channel");
    mStream->FieldWriteC("Color");
    mStream->FieldWriteBlockBegin();
    const double components[] = {color.mRed, color.mGreen, color.mBlue};
    static const char* const kAxes[] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        mStream->FieldWriteBegin("Channel");
        mStream->FieldWriteC(kAxes[i]);
        mStream->FieldWriteBlockBegin();
        WriteD1(mStream, "Default", components[i]);
        mStream->FieldWriteBlockEnd();
        mStream->FieldWriteEnd();
    }
    mStream->FieldWriteBlockEnd();
    mStream->FieldWriteEnd();
    return true;
}

namespace {
void WriteSkeletonProperties(VQmt* file, const VQmtSkeleton& skeleton, bool withColor)
{
    file->FieldWriteBegin("Properties");
    file->FieldWriteBlockBegin();
    file->FieldWriteI("Version", 100);
    WriteD1(file, "Size", skeleton.GetLimbNodeSize());
    if (withColor) {
        const VQmtColor color = skeleton.GetLimbNodeColor();
        WriteD3(file, "Color", color.mRed, color.mGreen, color.mBlue);
    }
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
}
} // namespace

bool VQmtWriterQmt::WriteVQmtSkeleton(VQmtSkeleton& skeleton)
{
    // An effector is written exactly like a root, so the two cannot be told apart in the file. A
    // limb differs from a limb node by its type text and by "LimbLength". A type not listed
    // returns false before anything is written.
    switch (skeleton.GetSkeletonType()) {
    case VQmtSkeleton::eRoot:
    case VQmtSkeleton::eEffector:
        mStream->FieldWriteC("Type", "Root");
        mStream->FieldWriteBegin("TypeFlags");
        mStream->FieldWriteC("Null");
        mStream->FieldWriteC("Skeleton");
        mStream->FieldWriteC("Root");
        mStream->FieldWriteEnd();
        WriteSkeletonProperties(mStream, skeleton, false);
        return true;
    case VQmtSkeleton::eLimb:
        mStream->FieldWriteC("Type", "Limb");
        mStream->FieldWriteC("TypeFlags", "Skeleton");
        WriteD1(mStream, "LimbLength", skeleton.GetLimbLength());
        WriteSkeletonProperties(mStream, skeleton, true);
        return true;
    case VQmtSkeleton::eLimbNode:
        mStream->FieldWriteC("Type", "LimbNode");
        mStream->FieldWriteC("TypeFlags", "Skeleton");
        WriteSkeletonProperties(mStream, skeleton, true);
        return true;
    default:
        return false;
    }
}

// ---- Default channels and children -----------------------------------------------------------

bool VQmtWriterQmt::WriteVQmtNodeDefaultAttributes(VQmtNode& node)
{
    // The transform channels carry the node's local transform, whether
    // animated or not.
    VFCurveNode* root = PrepareTransformChannels(node, true);
    if (root == nullptr)
        return true;
    // The count is read once before the loop, and missing channels are skipped. The records land
    // inside the open "Model" block, after those of the attribute.
    for (int count = root->GetCount(), i = 0; i < count; ++i) {
        if (VFCurveNode* channel = root->Get(i))
            channel->QmtStore(mStream, true, true, true, "Channel", true, mStream->IsBeforeVersion6());
    }
    return true;
}

// Children are listed by name and in child order; their own "Model" records come later from the
// walk in WriteNode, which takes parents first. A node without children gets no "Children" record.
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
