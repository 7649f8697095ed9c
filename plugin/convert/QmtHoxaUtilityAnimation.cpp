// QmtHoxaUtility: classification of animated plugs and bind poses.

#include "convert/QmtHoxaUtility.h"

#include "api/HDoubleArray.h"
#include "api/HFnAnimCurve.h"
#include "api/HGlobal.h"
#include "api/HFnDagNode.h"
#include "api/HFnIkJoint.h"
#include "api/HItDag.h"
#include "api/HItDependencyGraph.h"
#include "api/HPlugArray.h"
#include "api/HStringArray.h"
#include "base/math/VQmtXMatrix.h"
#include "convert/QmtHoxaDagHelpers.h"
#include "core/QmtHoxaHxl.h"
#include "core/QmtHoxaNode.h"
#include "vqmtio/VQmtIOSettings.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Decides for the exporter whether an animated plug has its keys copied, is baked or is left out,
// and reads and writes bind-pose matrices. The plug tests meet in PlugExportType, which follows
// incoming connections to their source node and lets IK, geometry constraints and the character
// solver override what that source suggests. The bind-pose half finds a dag pose through the
// graph, takes the member index of a node in it and uses that index in the pose's parallel matrix
// arrays. The methods keep no state of their own, but the export options are read from the shared
// settings at each test, so the same plug can be classified differently once an option changes.
const char kExportConstraints[] = "Export|IncludeGrp|Animation|Constraint";
const char kExportCharacters[] = "Export|IncludeGrp|Animation|Character";

// Without a settings object the option counts as off, which makes PlugExportType choose baking for
// constraint, IK and character channels.
bool ExportOption(const char* path)
{
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    return settings != nullptr && settings->GetBoolProp(path, false);
}

bool IsAnimCurveType(HFn::Type type)
{
    // Relies on the curve types lying side by side in HFn::Type, with kAnimCurve lowest and
    // kAnimCurveUnitlessToUnitless highest.
    return type >= HFn::kAnimCurve && type <= HFn::kAnimCurveUnitlessToUnitless;
}

bool IsExportedConstraintType(HFn::Type type)
{
    switch (type) {
    case HFn::kPointConstraint:
    case HFn::kScaleConstraint:
    case HFn::kParentConstraint:
    case HFn::kAimConstraint:
    case HFn::kPoleVectorConstraint:
    case HFn::kOrientConstraint:
        return true;
    default:
        return false;
    }
}

// The plug's parent is the node's compound of that name.
bool IsChildOf(const HPlug& plug, const char* compound)
{
    // The comparison is with the direct parent, so "rotateX" is a child of "rotate" but the
    // compound "rotate" itself is not. A node without that compound, or a plug without a parent,
    // gives false.
    HStatus status;
    HFnDependencyNode node(plug.node(), &status);
    if (!status)
        return false;
    const HPlug named = node.findPlug(HString(compound), &status);
    if (!status)
        return false;
    const HPlug parent = plug.parent(&status);
    return status && !parent.isNull() && parent == named;
}

// The plugs that plug feeds (asSource) or that feed it.
HPlugArray Connected(const HPlug& plug, bool asDestination, bool asSource, HStatus* status = nullptr)
{
    HPlugArray plugs;
    plug.connectedTo(plugs, asDestination, asSource, status);
    return plugs;
}

// The failing status doubles as the test for "not a joint": IsInIkChain and IsInSmk both stop on
// it, so neither needs a type check of its own.
HPlug MessagePlugOfJoint(const HObject& object, HStatus& status)
{
    HFnIkJoint joint(object, &status);
    if (!status)
        return HPlug();
    return joint.findPlug(HString("message"), &status);
}

} // namespace

// Works in three layers: the source of the plug gives a first result, the constraint and solver
// tests may raise it to 2, and only a result of 0 goes on to the parent compound. For example,
// translateX without a source of its own still gives 2 when "translate" as a whole is fed by a
// node that is not a curve. The recursion ends at a plug that has no parent.
int QmtHoxaUtility::PlugExportType(const HPlug& plug)
{
    int result = 0;
    HStatus status;
    const HPlugArray sources = Connected(plug, true, false, &status);
    if (status && sources.length() > 0) {
        const HObject sourceNode = sources[0].node();
        bool testDriver = true;
        if (IsAnimCurveType(sourceNode.apiType())) {
            // The curve is the source just found: attached to directly.
            HFnAnimCurve curve(sourceNode, &status);
            if (status) {
                // A curve without keys gives 0, one with keys over time gives 1, and a driven key
                // gives 2. The curve then settles the matter and the driver test below is skipped;
                // a curve that cannot be attached to still goes through that test and is baked.
                result = curve.numKeys() == 0 ? 0 : (IsDrivenKey(curve) ? 2 : 1);
                testDriver = false;
            }
        }
        if (testDriver) {
            // Any other source computes its values as the scene is evaluated and has no keys to
            // copy, hence 2. The exception is a constraint that is exported as a constraint:
            // baking its output as well would write the same motion twice.
            result = 2;
            // A constraint's own output ("constraintTranslateX", ...), named
            // with long attribute names: the short ones never say so.
            if (ExportOption(kExportConstraints) && IsExportedConstraintType(sourceNode.apiType()) &&
                std::strstr(sources[0].partialName(false, false, false, false, false, true).asChar(), "constraint") !=
                    nullptr)
                result = 0;
        }
    }

    // These tests come after the source test because they must win over it: a translate channel
    // with plain keys (1) still becomes 2 when a geometry constraint drives the node. Rotations in
    // an IK chain are baked only while constraints are not exported.
    const HObject node = plug.node();
    if (IsDrivenByGeometryConstraint(node) && IsTranslationPlug(plug))
        result = 2;
    if (IsInIkChain(node) && IsRotationPlug(plug) && !ExportOption(kExportConstraints))
        result = 2;
    // Returns at once, since nothing on the parent could change the result. With character export
    // switched on, the channel keeps the result found so far.
    if (IsInSmk(plug) && (IsTranslationPlug(plug) || IsRotationPlug(plug) || IsScalingPlug(plug)) &&
        !ExportOption(kExportCharacters))
        return 2;
    if (result != 0)
        return result;
    const HPlug parent = plug.parent(&status);
    if (status && !parent.isNull())
        return PlugExportType(parent);
    return 0;
}

HString QmtHoxaUtility::RotationInterpolationByCommand(const HString& curveName)
{
    HStringArray answer;
    // Quoting keeps the curve name a single string argument of the command. The command's own
    // status is not looked at; the length of the answer decides.
    HGlobal::executeCommand(HString("rotationInterpolation -q ") + QmtHoxaHxl::Quote(curveName), answer, false, false);
    return answer.length() > 0 ? answer[0] : HString();
}

// If the host cannot answer either question the curve counts as keyed over time, so PlugExportType
// copies its keys. A unitless input settles the matter alone; the connection is asked about only
// for the other curves.
bool QmtHoxaUtility::IsDrivenKey(const HFnAnimCurve& curve)
{
    HStatus status;
    const bool unitless = curve.isUnitlessInput(&status);
    if (!status)
        return false;
    if (unitless)
        return true;
    const bool fed = curve.isInputConnected(&status);
    return status && fed;
}

// Child order decides: types 0, 1 and 2 for the three children give 1, not the highest. Because
// PlugExportType falls back to the parent, a source on the compound itself already shows up at the
// first child. The plug has to be a compound with at least three children.
int QmtHoxaUtility::VectorPlugExportType(const HPlug& plug)
{
    for (unsigned int i = 0; i < 3; ++i) {
        const int type = PlugExportType(plug.child(i));
        if (type != 0)
            return type;
    }
    return 0;
}

bool QmtHoxaUtility::IsAnimated(const HFnDependencyNode& transform)
{
    // Walks the ids as numbers and so depends on the order of eHoxaPlugId: RotateX (8) to
    // TranslateZ (16) are exactly the nine rotate, scale and translate channels. An id inserted
    // between them would be tested as a channel too. A channel the node lacks is passed over.
    for (int id = eHoxaPlugRotateX; id <= eHoxaPlugTranslateZ; ++id) {
        HPlug plug;
        if (FindHoxaPlug(transform, plug, static_cast<eHoxaPlugId>(id)) && PlugExportType(plug) != 0)
            return true;
    }
    return false;
}

bool QmtHoxaUtility::IsUserPropertiesAnimated(const HFnDependencyNode& transform)
{
    HStatus status;
    const unsigned int count = transform.attributeCount(&status);
    if (!status)
        return false;
    for (unsigned int i = 0; i < count; ++i) {
        const HObject attribute = transform.attribute(i, &status);
        // Only attributes added to this one node count; those that belong to its node type are
        // left to IsAnimated and other callers. An attribute that cannot be read is skipped and
        // does not end the search.
        if (!status || transform.attributeClass(attribute) != HFnDependencyNode::kLocalDynamicAttr)
            continue;
        const HFn::Type type = attribute.apiType();
        if (type != HFn::kNumericAttribute && type != HFn::kEnumAttribute)
            continue;
        const HPlug plug = transform.findPlug(attribute, &status);
        if (status && PlugExportType(plug) != 0)
            return true;
    }
    return false;
}

bool QmtHoxaUtility::IsTranslationPlug(const HPlug& plug)
{
    return IsChildOf(plug, "translate");
}

bool QmtHoxaUtility::IsRotationPlug(const HPlug& plug)
{
    return IsChildOf(plug, "rotate");
}

bool QmtHoxaUtility::IsScalingPlug(const HPlug& plug)
{
    return IsChildOf(plug, "scale");
}

// Climbs from the object through its first parent until a joint is found whose message plug feeds
// an IK handle. The climb ends at the first node that is not a joint, so a plain transform between
// two joints cuts the lower one off from a handle started above.
bool QmtHoxaUtility::IsInIkChain(const HObject& object)
{
    // Up the hierarchy, one joint at a time; the DAG has no cycles, and the
    // depth is bounded against a damaged scene.
    HObject current = object;
    for (int depth = 0; depth < 100000; ++depth) {
        HStatus status;
        const HPlug message = MessagePlugOfJoint(current, status);
        if (!status)
            return false;
        const HPlugArray destinations = Connected(message, false, true);
        if (destinations.length() > 0 && destinations[0].node().apiType() == HFn::kIkHandle)
            return true;
        HFnDagNode dag(current, &status);
        if (!status || dag.parentCount() == 0)
            return false;
        current = dag.parent(0, &status);
        if (!status)
            return false;
    }
    return false;
}

// Looks at the joint itself and not at its parents, unlike IsInIkChain, but goes through all
// destinations of the message plug.
bool QmtHoxaUtility::IsInSmk(const HPlug& plug)
{
    HStatus status;
    const HPlug message = MessagePlugOfJoint(plug.node(), status);
    if (!status)
        return false;
    const HPlugArray destinations = Connected(message, false, true);
    for (unsigned int i = 0; i < destinations.length(); ++i) {
        if (destinations[i].node().apiType() == HFn::kSmkHandle)
            return true;
    }
    return false;
}

// Nodes without a geometry attribute leave early with false, which lets PlugExportType ask this of
// any node.
bool QmtHoxaUtility::IsDrivenByGeometryConstraint(const HObject& object)
{
    HStatus status;
    HFnDependencyNode node(object, &status);
    if (!status)
        return false;
    HPlug geometry;
    if (!FindHoxaPlug(node, geometry, eHoxaPlugGeometry))
        return false;
    const HPlugArray sources = Connected(geometry, true, false, &status);
    if (!status)
        return false;
    for (unsigned int i = 0; i < sources.length(); ++i) {
        if (sources[i].node().apiType() == HFn::kGeometryConstraint)
            return true;
    }
    return false;
}

// Reaches the solver handle in one of two ways: through the first connected element of the node's
// "handle" array, or through its message plug, where the first destination of the right type wins.
// outPath is filled only at the very end, so a search that finds no handle leaves it alone.
bool QmtHoxaUtility::FindSmkHandle(const HObject& dagNode, bool viaHandle, HDagPath& outPath)
{
    HStatus status;
    HFnDependencyNode node(dagNode, &status);
    if (!status)
        return false;
    HObject handle;
    if (viaHandle) {
        const HPlug plug = node.findPlug(HString("handle"), &status);
        if (!status)
            return false;
        const HPlug element = plug.connectionByPhysicalIndex(0, &status);
        if (!status || element.isNull())
            return false;
        const HPlugArray destinations = Connected(element, false, true);
        if (destinations.length() > 0 && destinations[0].node().apiType() == HFn::kSmkHandle)
            handle = destinations[0].node();
    } else {
        const HPlug message = node.findPlug(HString("message"), &status);
        if (!status)
            return false;
        const HPlugArray destinations = Connected(message, false, true);
        for (unsigned int i = 0; i < destinations.length() && handle.isNull(); ++i) {
            if (destinations[i].node().apiType() == HFn::kSmkHandle)
                handle = destinations[i].node();
        }
    }
    if (handle.isNull())
        return false;
    HFnDagNode handleDag(handle, &status);
    return status && handleDag.getPath(outPath);
}

// Each call walks the DAG anew and stores nothing between calls. If the walk cannot start, all
// three answers are false.
QmtHoxaUtility::SceneConstraintContents QmtHoxaUtility::SceneConstraintContentsOf()
{
    static const HFn::Type kSupported[] = {HFn::kPointConstraint, HFn::kOrientConstraint, HFn::kScaleConstraint,
                                           HFn::kParentConstraint, HFn::kIkHandle};
    static const HFn::Type kUnsupported[] = {HFn::kNormalConstraint, HFn::kGeometryConstraint,
                                             HFn::kTangentConstraint, HFn::kPoleVectorConstraint,
                                             HFn::kPointOnPolyConstraint};
    static const HFn::Type kCharacter[] = {HFn::kCharacter, HFn::kSmkEffector, HFn::kSmkHandle};
    const auto hasAny = [](const HObject& node, const auto& types) {
        for (HFn::Type type : types) {
            if (node.hasFn(type))
                return true;
        }
        return false;
    };
    // What a node counts as follows from its type alone: each type met is
    // tested once, and its answer kept for the nodes of the same type.
    struct TypeAnswer
    {
        HFn::Type type;
        bool supported;
        bool unsupported;
        bool character;
    };
    std::vector<TypeAnswer> answers;
    SceneConstraintContents contents;
    HStatus status;
    for (HItDag walk(HItDag::kDepthFirst, HFn::kInvalid, &status); status && !walk.isDone(); walk.next()) {
        const HObject node = walk.item();
        const HFn::Type type = node.apiType();
        // A linear search is enough, since the list grows with the number of different node types
        // and not with the number of nodes.
        auto answer = std::find_if(answers.begin(), answers.end(),
                                   [type](const TypeAnswer& known) { return known.type == type; });
        if (answer == answers.end()) {
            // An aim constraint counts unless it is a look-at, which the
            // export takes as a camera or light target.
            answers.push_back({type, hasAny(node, kSupported) || (node.hasFn(HFn::kAimConstraint) && type != HFn::kLookAt),
                               hasAny(node, kUnsupported), hasAny(node, kCharacter)});
            // push_back may move the vector's storage, which makes the old iterator invalid, so it
            // is taken again from the end.
            answer = answers.end() - 1;
        }
        contents.supportedConstraints = contents.supportedConstraints || answer->supported;
        contents.unsupportedConstraints = contents.unsupportedConstraints || answer->unsupported;
        contents.characters = contents.characters || answer->character;
        // All three answers have to be true before the walk can stop early; a scene that lacks one
        // of them, such as characters, is walked to its end.
        if (contents.supportedConstraints && contents.unsupportedConstraints && contents.characters)
            break;
    }
    return contents;
}

// This and the next two methods each run a walk of their own. Code that needs more than one of the
// answers does better to call SceneConstraintContentsOf once and read its fields.
bool QmtHoxaUtility::SceneContainsContraintsSupportedByQMT()
{
    return SceneConstraintContentsOf().supportedConstraints;
}

bool QmtHoxaUtility::SceneContainsContraintsNotSupportedByQMT()
{
    return SceneConstraintContentsOf().unsupportedConstraints;
}

bool QmtHoxaUtility::SceneContainsCharacters()
{
    return SceneConstraintContentsOf().characters;
}

// Breadth first, so a node fewer connections away from start is met before a more distant one. Any
// direction other than 0 means upstream. out is written only on a match.
bool QmtHoxaUtility::GetDependencyOfThisType(const HObject& start, HFn::Type type, HObject& out, int direction,
                                             HFn::Type filter)
{
    HStatus status;
    HItDependencyGraph walk(start, filter,
                            direction == 0 ? HItDependencyGraph::kDownstream : HItDependencyGraph::kUpstream,
                            HItDependencyGraph::kBreadthFirst, HItDependencyGraph::kPlugLevel, &status);
    if (!status)
        return false;
    do {
        if (walk.isDone())
            return false;
        const HObject node = walk.thisNode();
        if (node.hasFn(type)) {
            out = node;
            return true;
        }
    } while (walk.next());
    return false;
}

// Does not search on past a wrong name: if "poseA" is met before "poseB", asking for "poseB" gives
// false. out then holds the node of "poseA", so it may be used only when the result is true. A
// null name never matches.
bool QmtHoxaUtility::GetDependencyOfThisTypeAndName(const HObject& start, HFn::Type type, const char* name,
                                                    HObject& out, int direction, HFn::Type filter)
{
    if (!GetDependencyOfThisType(start, type, out, direction, filter))
        return false;
    HStatus status;
    HFnDependencyNode node(out, &status);
    return status && name != nullptr && std::strcmp(node.name().asChar(), name) == 0;
}

// --- Bind poses --------------------------------------------------------------

namespace {

// A plug fed by a plug of object.
bool FedBy(const HPlug& plug, const HObject& object)
{
    const HPlugArray sources = Connected(plug, true, false);
    for (unsigned int i = 0; i < sources.length(); ++i) {
        if (sources[i].node() == object)
            return true;
    }
    return false;
}

// The first three columns of a 4x4 matrix.
VQmtXMatrix ToAffine(const double* values)
{
    VQmtXMatrix affine;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column)
            affine.Raw()[4 * row + column] = values[4 * row + column];
    return affine;
}

// Shared entry check of the bind-pose methods: the node must have a DAG path that a function set
// can attach to. object is set only when the result is true.
bool BoundDagNode(const QmtHoxaNode& node, HObject& object)
{
    const HDagPath* path = node.GetDagPath();
    if (path == nullptr)
        return false;
    HStatus status;
    HFnDagNode dag(*path, &status);
    if (!status)
        return false;
    object = path->node();
    return true;
}

} // namespace

int GetIndexOfPlugInDagPose(HObject object, HObject& outPose, bool requireBindPose)
{
    HObject pose;
    if (!QmtHoxaUtility::GetDependencyOfThisType(object, HFn::kDagPose, pose, 0, HFn::kInvalid))
        return -1;
    // Set before the checks that follow, so outPose can name a pose even when the index returned
    // is -1. Callers must go by the index.
    outPose = pose;
    HStatus status;
    HFnDependencyNode poseNode(pose, &status);
    if (!status)
        return -1;
    if (requireBindPose) {
        const HPlug flag = poseNode.findPlug(HString("bindPose"), &status);
        bool isBindPose = false;
        if (!status || !flag.getValue(isBindPose) || !isBindPose)
            return -1;
    }
    const HPlug members = poseNode.findPlug(HString("members"), &status);
    if (!status)
        return -1;
    const unsigned int count = members.numElements(&status);
    DebugCheckStatus(status, nullptr);
    if (!status || count < 1)
        return -1;
    // Every existing member, whatever its logical index.
    for (unsigned int i = 0; i < count; ++i) {
        const HPlug element = members.elementByPhysicalIndex(i, &status);
        DebugCheckStatus(status, nullptr);
        // The search runs over physical positions but returns the logical index, the one the
        // matrix arrays share. With members at the logical indices 0, 3 and 7, an object that
        // feeds the second of them gives 3 and not 1.
        if (status && FedBy(element, object))
            return static_cast<int>(element.logicalIndex());
    }
    return -1;
}

namespace {

// The element of the named matrix array of the bind pose that lists the
// object, at the object's member index; a null plug when there is none.
HPlug BindPoseElement(const HObject& object, const char* arrayName)
{
    HObject pose;
    // Asks for a real bind pose: a pose whose "bindPose" flag is off or missing gives -1, and so a
    // null plug here.
    const int index = GetIndexOfPlugInDagPose(object, pose, true);
    if (index < 0)
        return HPlug();
    HStatus status;
    HFnDependencyNode poseNode(pose, &status);
    if (!status)
        return HPlug();
    const HPlug array = poseNode.findPlug(HString(arrayName), &status);
    if (!status)
        return HPlug();
    // The member's logical index addresses the parallel array.
    const HPlug element = array.elementByLogicalIndex(static_cast<unsigned int>(index), &status);
    DebugCheckStatus(status, nullptr);
    return status ? element : HPlug();
}

} // namespace

bool QmtHoxaUtility::FindBindPosePlug(const QmtHoxaNode& node, const HObject* skin, HPlug& out)
{
    HObject object;
    if (!BoundDagNode(node, object))
        return false;
    if (skin == nullptr)
        return true;
    HStatus status;
    HFnDependencyNode skinNode(*skin, &status);
    if (!status)
        return false;
    // out also serves as the working variable for the skin's own plug, so it can be overwritten on
    // a path that returns false.
    out = skinNode.findPlug(HString("bindPose"), &status);
    if (!status)
        return false;
    const HPlugArray poses = Connected(out, true, false, &status);
    if (!status || poses.length() == 0)
        return false;
    HFnDependencyNode pose(poses[0].node(), &status);
    if (!status)
        return false;
    const HPlug members = pose.findPlug(HString("members"), &status);
    DebugCheckStatus(status, nullptr);
    if (!status)
        return false;
    const unsigned int count = members.numElements(&status);
    DebugCheckStatus(status, nullptr);
    if (!status)
        return false;
    for (unsigned int e = 0; e < count; ++e) {
        const HPlug element = members.elementByPhysicalIndex(e, &status);
        DebugCheckStatus(status, nullptr);
        if (!status || !FedBy(element, object))
            continue;
        const HPlug worldMatrix = pose.findPlug(HString("worldMatrix"), &status);
        if (!status)
            return false;
        // The pose's members and its world matrices are parallel arrays: a node that feeds
        // members[5] has its bind matrix in worldMatrix[5], whatever the physical position of
        // either element.
        out = worldMatrix.elementByLogicalIndex(element.logicalIndex(), &status);
        DebugCheckStatus(status, nullptr);
        return true;
    }
    return true;
}

bool QmtHoxaUtility::GetBindPoseMatrix(const QmtHoxaNode& node, VQmtMatrix& matrix, const HObject* skin)
{
    HObject object;
    if (!BoundDagNode(node, object))
        return false;
    HPlug plug;
    HStatus status;
    // Tries the sources in a fixed order: the pose of the given skin, then the node's own
    // "bindPose" attribute, then its element in a dag pose downstream of it. The first one found
    // is used, and a plug left over from a failed skin lookup is replaced here.
    if (skin == nullptr || !FindBindPosePlug(node, skin, plug)) {
        HFnDependencyNode own(object, &status);
        plug = own.findPlug(HString("bindPose"), &status);
        if (!status) {
            plug = BindPoseElement(object, "worldMatrix");
            if (plug.isNull())
                return false;
        }
    }
    HString name;
    if (!GetPlugUniqueName(plug, name))
        return false;
    HDoubleArray values;
    HString command("getAttr ");
    command += QmtHoxaHxl::Quote(name);
    // The value is fetched by a script command and must come back as exactly sixteen numbers.
    // Since the copy starts only after this check, a failure leaves the caller's matrix unchanged.
    if (!HGlobal::executeCommand(command, values, false, false) || values.length() != 16)
        return false;
    for (unsigned int i = 0; i < 16; ++i)
        matrix.Raw()[i] = values[i];
    return true;
}

// Prefers the node's own attribute, which takes the world matrix as it is; only nodes without one
// fall back to the element of the dag pose. False means that neither was there and nothing was
// sent to the host.
bool QmtHoxaUtility::SetBindPoseMatrix(QmtHoxaNode& node, const VQmtMatrix& matrix)
{
    HObject object;
    if (!BoundDagNode(node, object))
        return false;
    HStatus status;
    HFnDependencyNode own(object, &status);
    const HPlug bindPose = own.findPlug(HString("bindPose"), &status);
    if (status) {
        SetPlugMatrix(bindPose, matrix.Raw(), false);
        return true;
    }
    const HPlug element = BindPoseElement(object, "xformMatrix");
    if (element.isNull())
        return false;

    // The dag pose keeps matrices relative to the parent's bind pose.
    VQmtMatrix stored = matrix;
    QmtHoxaNode* parent = dynamic_cast<QmtHoxaNode*>(node.GetParent());
    VQmtMatrix parentMatrix;
    // The parent's pose is read from the host at this moment, so a parent whose bind pose is also
    // to change has to be written before its children. Without a parent pose the world matrix is
    // stored unchanged.
    if (parent != nullptr && GetBindPoseMatrix(*parent, parentMatrix, nullptr)) {
        const VQmtXMatrix world = ToAffine(matrix.Raw());
        const VQmtXMatrix parentWorld = ToAffine(parentMatrix.Raw());
        // Undoes the parent's world matrix on the left. With a parent at x = 10 and the node at x
        // = 12, neither rotated nor scaled, the stored translation is x = 2.
        const VQmtXMatrix local = parentWorld.Inverse() * world;
        std::memcpy(stored.Raw(), local.Raw(), 16 * sizeof(double));
    }
    SetPlugMatrix(element, stored.Raw(), false);
    return true;
}

void QmtHoxaUtility::RemovePreAndPostFromRotation(VQmtNode& node, VQmtMatrix& matrix)
{
    VQmtXMatrix pre;
    pre.SetR(node.GetPreRotation(VQmtNode::eSourcePivotSet));
    VQmtXMatrix post;
    post.SetR(node.GetPostRotation(VQmtNode::eSourcePivotSet));
    const VQmtXMatrix affine = ToAffine(matrix.Raw());
    // Post first, then the matrix, then the inverse of Pre.
    const VQmtXMatrix turned = pre.Inverse() * affine * post;
    VQmtXMatrix result;
    // Takes only the rotation from the product. Its translation has been turned by the inverse
    // pre-rotation as well, so translation and scaling come from the matrix as it was passed in.
    result.SetTRS(affine.GetT(), turned.GetR(), affine.GetS());
    std::memcpy(matrix.Raw(), result.Raw(), 16 * sizeof(double));
}
