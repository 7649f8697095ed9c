// Constraints: the format scene's constraints rebuilt as host constraint
// nodes and IK handles. A first pass builds the single chain IK handles, a
// second every other kind; merge rules decide what is built next to the
// host's own constraints, and a report lists what was skipped, not imported
// or blocked.
#include "import/QmtHoxaImport.h"

#include "core/QmtHoxaHxl.h"
#include "core/QmtHoxaNode.h"
#include "core/QmtHoxaSdkManager.h"

#include "animation/fcurve/VFCurve.h"
#include "animation/curvenode/VFCurveNode.h"
#include "api/HDGModifier.h"
#include "api/HDagModifier.h"
#include "api/HFnDagNode.h"
#include "api/HFnIkHandle.h"
#include "api/HGlobal.h"
#include "api/HIkSystem.h"
#include "api/HSelectionList.h"
#include "api/HStringArray.h"
#include "base/diagnostics/VQmtUserNotification.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/constraints/VQmtConstraintAim.h"
#include "scene/constraints/VQmtConstraintChannel.h"
#include "scene/constraints/VQmtConstraintParent.h"
#include "scene/constraints/VQmtConstraintSingleChainIK.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"

#include <vector>

namespace {

// The three category numbers sort the entries that ConstraintReport::Send hands to the
// notification; blocked constraints and lost effector geometry share this first one.
constexpr int kConstraintWarningCategory = 12;
constexpr int kNotImportedCategory = 13;
constexpr int kSkippedCategory = 14;
constexpr int kBlockingNodeState = 2;
// Bounds the numbering loop of ValidateConstraintName, so a name that is refused every time ends
// in a false result instead of an endless search.
constexpr int kMaxNameAttempts = 255;
// Rotations of the file are in degrees and host angle plugs take radians. Static values are
// multiplied by this factor, while curves are given the reciprocal below as a divisor, so both
// give the same number: 90 * 0.0174533 = 90 / 57.29578 = 1.5708.
constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kRadiansToDegrees = 57.29577951308232;
// Load modes as the import driver passes them.
constexpr int kMergeMode = 0;
// In this mode a constraint is built only when nothing on the host conflicts and all its sources
// were merged; see ShouldBuild and ShouldBuildChain.
constexpr int kExclusiveMergeMode = 1;
constexpr int kAddMode = 2;
// Weights of the file are percentages; the host's are fractions.
constexpr double kWeightPercent = 100.0;

// Gives null for a null object and for one that is not a node, so callers can pass the result
// straight to HasHostPath. The cast down to QmtHoxaNode is unchecked and relies on the nodes of
// the scene having been created as that class.
QmtHoxaNode* HoxaNodeOf(VQmtObject* object)
{
    VQmtNode* node = object && object->Is(VQmtNode::ClassId) ? static_cast<VQmtNode*>(object) : nullptr;
    return static_cast<QmtHoxaNode*>(node);
}

// The guard in front of each dereference of GetDagPath() in the build steps. A node can exist in
// the format scene and have no host path, and then it can be neither constrained nor used as a
// source.
bool HasHostPath(const QmtHoxaNode* node)
{
    return node && node->GetDagPath();
}

// A vector property of a constraint: its value and its three channel curves.
struct VectorValue
{
    double values[3] = {0.0, 0.0, 0.0};
    // Null when the channel has no curve. A curve may also be present without keys, so test it
    // with CurveHasKeys before using it.
    VFCurve* curves[3] = {nullptr, nullptr, nullptr};
};

VectorValue VectorOf(VQmtProperty property)
{
    VectorValue vector;
    // An invalid property yields zeros and no curves, which TransferVector then writes as a plain
    // static zero vector; callers need no check of their own.
    if (!property.IsValid())
        return vector;
    property.Get(vector.values, eQmtDouble3);
    const char* const channels[] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i)
        vector.curves[i] = property.GetVFCurve(channels[i]);
    return vector;
}

// A curve without keys counts as no animation, so the static value is used for that channel.
bool CurveHasKeys(VFCurve* curve)
{
    return curve && curve->KeyGetCount() > 0;
}

// The reports of one import of constraints.
struct ConstraintReport
{
    VString skipped;
    // The text starts with its heading and is therefore never empty, which is why separate flags
    // record whether anything was added.
    VString notImported = "The following constraints could not be imported :\n";
    VString blocking = "the node behavior of the following constraints have been set to 'Blocking'  :\n";
    VString effectors = "The Effector of the following Single Chain IK Constraint(s) : ";
    bool hasSkipped = false;
    bool hasNotImported = false;
    bool hasBlocking = false;
    bool hasEffectors = false;

    void Skip(VQmtObject* constraint)
    {
        skipped += VString("  ") + constraint->GetName() + "\n";
        hasSkipped = true;
    }
    void NotImported(VQmtObject* constraint)
    {
        notImported += VString("  ") + constraint->GetName() + "\n";
        hasNotImported = true;
    }
    void Block(VQmtObject* constraint)
    {
        blocking += VString(constraint->GetName()) + "\n";
        hasBlocking = true;
    }
    void Effector(VQmtObject* constraint)
    {
        effectors += VString(constraint->GetName()) + ", ";
        hasEffectors = true;
    }
    // Sends at most one detail for each kind of report, after all constraints have been handled.
    // Without a notification object the collected lists are dropped silently.
    void Send(VQmtUserNotification* notification) const
    {
        if (!notification)
            return;
        if (hasEffectors)
            notification->AddDetail(kConstraintWarningCategory,
                                    effectors + " is (are) not markers. Their original geometry will be lost.");
        if (hasNotImported)
            notification->AddDetail(kNotImportedCategory, notImported);
        if (hasBlocking)
            notification->AddDetail(kConstraintWarningCategory, blocking);
        if (hasSkipped)
            notification->AddDetail(kSkippedCategory, skipped);
    }
};

// Which host constraints on the constrained object conflict with a kind.
struct Conflicts
{
    // The order matters because the kinds fill this struct by position: {true, true, true, false,
    // false} means that a host aim, point or parent constraint stands in the way, but a scale or
    // orient constraint does not.
    bool aim, point, parent, scale, orient;
};

// One source of a constraint: which source attribute feeds which child of
// the target element.
struct SourceLink
{
    const char* source;
    const char* child;
    // Passed along with the child name when the child plug is looked up. In the channel tables the
    // hints number the children of a target element: for a point constraint tt, trp, trt, tpm and
    // tw are 0 to 4. Entries that connect node to node leave it at 0, and it is not read there.
    unsigned int hint;
};

} // namespace

// ---- Merge queries --------------------------------------------------------------

void QmtHoxaImport::HasHoxaConstraint(QmtHoxaNode* node, bool& any, bool& aim, bool& point, bool& parent, bool& scale,
                                      bool& orient)
{
    // Everything is preset to true, so a node without a host path reports every kind as present.
    // The merge rules then treat it as a conflict instead of assuming a free node.
    any = aim = point = parent = scale = orient = true;
    if (!HasHostPath(node))
        return;
    const HString path = QmtHoxaHxl::Quote(node->GetDagPath()->fullPathName());
    // Each query is run inside size(`...`), so the host returns the number of names found and not
    // the names. The order here must match the indexes into counts below.
    const char* const queries[] = {"aimConstraint -q ", "pointConstraint -q ", "parentConstraint -q ",
                                   "scaleConstraint -q ", "orientConstraint -q "};
    int counts[5] = {0, 0, 0, 0, 0};
    for (int i = 0; i < 5; ++i)
        HGlobal::executeCommand(HString("size(`") + queries[i] + path + "`)", counts[i], false, true);
    aim = counts[0] > 0;
    point = counts[1] > 0;
    parent = counts[2] > 0;
    scale = counts[3] > 0;
    orient = counts[4] > 0;
    any = counts[0] + counts[1] + counts[2] + counts[3] + counts[4] > 0;
}

// Tells whether an existing IK handle already uses a joint between the end joint and the first
// joint, both included. Cases that can't be decided, such as a missing first joint, a joint
// without a host path or a first joint that is not an ancestor of the end joint, answer true, so
// the caller sees the chain as taken.
bool QmtHoxaImport::HasHoxaIkJoints(QmtHoxaNode* firstJoint, QmtHoxaNode* endJoint)
{
    if (!firstJoint)
        return true;
    HStringArray handles;
    HGlobal::executeCommand("ls -typ ikHandle", handles, false, false);
    // With no handle in the host scene there is nothing to collide with, so the answer is false
    // before the chain is even walked.
    if (handles.length() == 0)
        return false;
    HStringArray used;
    for (unsigned int h = 0; h < handles.length(); ++h) {
        HStringArray joints;
        HGlobal::executeCommand(HString("ikHandle -q -jl ") + QmtHoxaHxl::Quote(handles[h]), joints, false, false);
        for (unsigned int j = 0; j < joints.length(); ++j) {
            HString longName;
            // The chain below is collected as full path names, so the joints of the handles must
            // be expanded to long names too or the string comparison would never match for short
            // names.
            HGlobal::executeCommand(HString("longNameOf(") + QmtHoxaHxl::Quote(joints[j]) + ")", longName, false,
                                    false);
            used.append(longName);
        }
    }
    std::vector<HString> chain;
    VQmtNode* current = endJoint;
    // The walk goes from child to parent. If firstJoint is not above endJoint, current becomes
    // null at the top of the hierarchy and HasHostPath ends the loop with true.
    while (current != firstJoint) {
        QmtHoxaNode* node = static_cast<QmtHoxaNode*>(current);
        if (!HasHostPath(node))
            return true;
        chain.push_back(node->GetDagPath()->fullPathName());
        current = current->GetParent();
    }
    if (!HasHostPath(firstJoint))
        return true;
    // The loop stops before adding the first joint, so it is added here; otherwise a handle that
    // shares only the start of the chain would go unnoticed.
    chain.push_back(firstJoint->GetDagPath()->fullPathName());
    for (const HString& name : chain)
        for (unsigned int i = 0; i < used.length(); ++i)
            if (name == used[i])
                return true;
    return false;
}

// Carries the display size of IK effector markers over to the host. It needs the host nodes to
// exist, since markers whose node has no host path are passed over.
void QmtHoxaImport::SMKEffectorPostLoad()
{
    if (!mScene)
        return;
    const VQmtProperty& root = mScene->GetRootProperty();
    const int count = root.GetSrcObjectCount(VQmtMarker::ClassId);
    for (int i = 0; i < count; ++i) {
        VQmtObject* object = root.GetSrcObject(VQmtMarker::ClassId, i);
        if (!object || !object->Is(VQmtMarker::ClassId))
            continue;
        VQmtMarker* marker = static_cast<VQmtMarker*>(object);
        if (marker->GetType() != VQmtMarker::eIK_Effector)
            continue;
        QmtHoxaNode* node = static_cast<QmtHoxaNode*>(marker->GetNode());
        if (!HasHostPath(node))
            continue;
        HStatus status;
        HFnDagNode dag(*node->GetDagPath(), &status);
        if (!status)
            continue;
        double size = 0.0;
        marker->FindProperty("Size").Get(&size, eQmtDouble);
        const HObject radius = dag.attribute("radius", &status);
        // The marker size is divided by 100, so a size of 100 becomes a radius of 1.0. Nodes
        // without a radius attribute fail the lookup above and stay as they are.
        if (status)
            HPlug(node->GetDagPath()->node(), radius).setValue(size / 100.0);
    }
}

// ---- Shared building steps ------------------------------------------------------

bool QmtHoxaImport::ValidateConstraintName(const char* base, HObject* node, HDGModifier* modifier)
{
    // Appends a number from 1 to 255 to the base and stops at the first name renameNode accepts:
    // "arm_pointConstraint" is tried as "arm_pointConstraint1", then "arm_pointConstraint2". The
    // callers here ignore a false result, so a node that can't be renamed is still used.
    if (!base || !node || !modifier)
        return false;
    for (int n = 1; n <= kMaxNameAttempts; ++n) {
        const VString candidate = VString(base) + VString(n);
        if (modifier->renameNode(*node, HString(candidate.Buffer())))
            return true;
    }
    return false;
}

// Drives the weight plug of one source, either from a new host curve or with a fixed number. The
// weight animation lives in a property of the constraint named after the source node plus
// ".Weight", so a null source or constraint simply leads to the static branch.
void QmtHoxaImport::SetSourceWeight(HPlug weight, VQmtObject* source, double staticWeight, VQmtConstraint* constraint)
{
    QmtHoxaNode* node = HoxaNodeOf(source);
    VQmtProperty property;
    if (node && constraint)
        property = constraint->FindProperty(MakePropertyName(*node, ".Weight").Buffer());
    VFCurveNode* curveNode = property.IsValid() ? property.GetVFCurveNode() : nullptr;
    VFCurve* curve = curveNode ? curveNode->FCurveGet() : nullptr;
    if (CurveHasKeys(curve)) {
        HFnAnimCurve hostCurve;
        HStatus status;
        // This curve type maps time to a unitless value, which suits a weight. If it can't be
        // created, the plug keeps the value it had.
        const HObject created = hostCurve.create(HFnAnimCurve::kAnimCurveTU, nullptr, &status);
        if (!status)
            return;
        // The percent constant is the divisor for the keys, so a key of 50 becomes 0.5, the same
        // as the static branch gives.
        SetHoxaCurve(hostCurve, *curve, kWeightPercent, 1.0, &status);
        // A local modifier makes this connection at once, independent of whatever the caller still
        // has queued in its own modifier.
        HDGModifier modifier;
        modifier.connect(HFnDependencyNode(created).findPlug("output"), weight);
        modifier.doIt();
        return;
    }
    // Static weights are percentages as the animated ones are.
    weight.setValue(staticWeight / kWeightPercent);
}

namespace {

// The state of one constraint while it is built.
struct ConstraintBuild
{
    // Aggregate state, filled by position in ImportConstraints, so the field order must stay in
    // step with the initialisers there. Connections are queued in dg and exist in the host only
    // after its doIt; status holds the result of the latest step that wrote to it.
    QmtHoxaImport& importer;
    VQmtConstraint* constraint;
    HDGModifier dg;
    HDagModifier dag;
    HObject node;
    HStatus status;

    // Builds a fresh function set from whatever node currently holds, so it is usable only once
    // that is set. In BuildIkHandle the meaning changes halfway, when node moves from the handle
    // to the pole vector constraint.
    HFnDependencyNode Node() const { return HFnDependencyNode(node); }

    // Gives a compound attribute the vector: curves on every child when a
    // channel is keyed, else the static values.
    void TransferVector(HPlug plug, const VectorValue& vector, double divisor, double factor)
    {
        // An attribute the host node lacks arrives as a null plug and is skipped.
        if (plug.isNull())
            return;
        if (importer.IsAnimated(vector.curves[0], vector.curves[1], vector.curves[2])) {
            // The defaults are already scaled by factor here, which is why channels without keys
            // are passed on below with a divisor of 1.0. Using divisor again would convert them
            // twice.
            VQmtVector4 defaults(vector.values[0] * factor, vector.values[1] * factor, vector.values[2] * factor, 0.0);
            for (unsigned int i = 0; i < 3; ++i) {
                // Once one channel is keyed, all three go through SetFCurve. With a rotation
                // offset keyed on X only and 90 on Y, X gets its keys divided by 57.29578 and Y
                // gets the constant 1.5708.
                if (CurveHasKeys(vector.curves[i]))
                    status = importer.SetFCurve(plug.child(i), *vector.curves[i], divisor);
                else
                    status = importer.SetFCurve(plug.child(i), defaults[i], 1.0);
            }
            return;
        }
        for (unsigned int i = 0; i < 3; ++i)
            status = plug.child(i).setValue(vector.values[i] * factor);
    }

    // Wires one weighted source to target element index.
    void WireSource(int index, VQmtObject* source, double weight, unsigned int matrixHint, unsigned int weightHint,
                    const SourceLink* links, size_t linkCount, bool run)
    {
        // A source that is null, not a node or without a host path is dropped without a report,
        // and its target index stays unused. The indexes of the other sources therefore still
        // match their order in the file.
        QmtHoxaNode* sourceNode = HoxaNodeOf(source);
        if (!HasHostPath(sourceNode))
            return;
        HFnDependencyNode sourceDep(sourceNode->GetDagPath()->node());
        const HPlug element = Node().findPlug("target", &status).elementByLogicalIndex(index, &status);
        // Element 0 is the parent matrix of the node's first instance. Together with the source's
        // local attributes it lets the constraint work out where the source is in world space.
        const HPlug parentMatrix = sourceDep.findPlug("parentMatrix", &status).elementByLogicalIndex(0, &status);
        HPlug tpm;
        HPlug tw;
        QmtHoxaUtility::GetChildPlugWithNameValidation(element, matrixHint, "tpm", tpm);
        // The weight is set right away through SetSourceWeight, unlike the connections below,
        // which wait in dg.
        if (QmtHoxaUtility::GetChildPlugWithNameValidation(element, weightHint, "tw", tw))
            importer.SetSourceWeight(tw, source, weight, constraint);
        status = dg.connect(parentMatrix, tpm);
        for (size_t i = 0; i < linkCount; ++i)
            QmtHoxaUtility::ConnectDepNode_ArrayPlug(dg, sourceDep, links[i].source, element, links[i].child,
                                                     links[i].hint);
        // With run false the connections stay queued, so the caller can add more for the same
        // element and execute them together.
        if (run)
            status = dg.doIt();
    }

    // Creates the constraint node under the constrained node and names it.
    bool Create(const char* type, QmtHoxaNode* constrained, const char* suffix)
    {
        // The node is created and executed immediately, because its plugs must exist before
        // anything can be looked up or connected. Making it a child of the constrained node
        // follows the host's own layout. A false result tells the caller to stop; constrained must
        // have a host path, which Admit has ensured.
        node = dag.createNode(type, constrained->GetDagPath()->node(), &status);
        status = dag.doIt();
        if (node.isNull())
            return false;
        const VString base = constrained->GetNameWithoutNameSpacePrefix() + suffix;
        // The rename goes into dg, not dag, so it belongs to the same modifier as the connections
        // that follow.
        importer.ValidateConstraintName(base.Buffer(), &node, &dg);
        return true;
    }

    void ConnectParentInverse(QmtHoxaNode* constrained)
    {
        // Without this connection the result would not be brought back into the space of the
        // constrained node's parent, and a node below a transformed parent would end up in the
        // wrong place.
        HFnDependencyNode constrainedDep(constrained->GetDagPath()->node());
        status = dg.connect(constrainedDep.findPlug("parentInverseMatrix").elementByLogicalIndex(0),
                            Node().findPlug("constraintParentInverseMatrix"));
    }

    void Block(bool active, double weight, ConstraintReport& report)
    {
        // Leaves the constraint alone while it is active and has a weight other than zero. An
        // inactive one is blocked whatever its weight, and an active one with weight 0 is blocked
        // too, so it stays in the scene but has no effect.
        if (active && weight != 0.0)
            return;
        const HObject state = Node().attribute("nodeState", &status);
        if (status)
            status = HPlug(node, state).setValue(kBlockingNodeState);
        report.Block(constraint);
    }
};

// The six steps of the merge rules shared by the kinds of the second pass.
bool ShouldBuild(QmtHoxaImport& importer, VQmtUserParams::ELoadMode mode, QmtHoxaNode* constrained,
                 const std::vector<VQmtObject*>& sources, const Conflicts& kind)
{
    // The order of the tests decides. Add mode builds regardless; merge mode builds on a
    // constrained node that was not merged, even if it is null; after that a conflict forbids
    // building. What is left passes in merge mode, and in exclusive merge mode only when all
    // sources were merged.
    bool any, aim, point, parent, scale, orient;
    importer.HasHoxaConstraint(constrained, any, aim, point, parent, scale, orient);
    // Only the kinds this constraint competes with count. A host orient constraint, for instance,
    // does not keep a point constraint from being built.
    const bool conflict = (kind.aim && aim) || (kind.point && point) || (kind.parent && parent) ||
                          (kind.scale && scale) || (kind.orient && orient);
    const bool constrainedMatched = constrained && constrained->mIsMerged;
    // An empty list counts as not merged, so in exclusive merge mode a constraint without sources
    // is skipped and not built.
    bool allSources = !sources.empty();
    for (VQmtObject* source : sources) {
        QmtHoxaNode* node = HoxaNodeOf(source);
        allSources = allSources && node && node->mIsMerged;
    }
    if (static_cast<int>(mode) == kAddMode)
        return true;
    if (static_cast<int>(mode) == kMergeMode && !constrainedMatched)
        return true;
    if (conflict)
        return false;
    if (static_cast<int>(mode) == kMergeMode)
        return true;
    return static_cast<int>(mode) == kExclusiveMergeMode && allSources;
}

template <typename Constraint>
std::vector<VQmtObject*> SourcesOf(const Constraint& constraint)
{
    // Null sources are kept on purpose: the position in this vector becomes the index of the
    // target element, so removing one would shift the rest.
    std::vector<VQmtObject*> sources;
    for (int i = 0; i < constraint.GetConstraintSourceCount(); ++i)
        sources.push_back(constraint.GetConstraintSource(i));
    return sources;
}

// Decides whether the constraint is built and whether it can be; false
// when it was listed instead.
bool Admit(QmtHoxaImport& importer, VQmtUserParams::ELoadMode mode, VQmtConstraint* constraint,
           QmtHoxaNode* constrained, const std::vector<VQmtObject*>& sources, const Conflicts& kind,
           ConstraintReport& report)
{
    // The merge rules come before the check for usable nodes, so a constraint appears in one list
    // only: a constraint that the rules reject is reported as skipped even if its nodes are also
    // missing.
    if (!ShouldBuild(importer, mode, constrained, sources, kind)) {
        report.Skip(constraint);
        return false;
    }
    if (!HasHostPath(constrained) || sources.empty()) {
        report.NotImported(constraint);
        return false;
    }
    return true;
}

// Everything in which point, orient and scale constraints differ, so that BuildChannelConstraint
// can treat them alike. The links run from a source to its target element, the inputs from the
// constrained node to the constraint node, and outputs and constrainedAttributes pair up by axis.
struct ChannelKind
{
    const char* type;
    const char* suffix;
    Conflicts conflicts;
    unsigned int matrixHint;
    unsigned int weightHint;
    std::vector<SourceLink> links;
    const char* outputs[3];
    const char* constrainedAttributes[3];
    std::vector<SourceLink> inputs; // constrained attribute -> constraint attribute
    // Applied to keyed curves, whereas factor below is applied to static values. The two must be
    // reciprocal, or an offset would change size as soon as it is animated.
    double divisor;
    double factor;
};

const ChannelKind& ChannelKindOf(int type)
{
    static const ChannelKind kPosition{
        "pointConstraint",
        "_pointConstraint",
        {true, true, true, false, false},
        3,
        4,
        {{"translate", "tt", 0}, {"rotatePivot", "trp", 1}, {"rotatePivotTranslate", "trt", 2}},
        {"constraintTranslateX", "constraintTranslateY", "constraintTranslateZ"},
        {"translateX", "translateY", "translateZ"},
        {{"rotatePivot", "constraintRotatePivot", 0}, {"rotatePivotTranslate", "constraintRotateTranslate", 0}},
        1.0,
        1.0};
    // The only channel kind that converts units, since its offset is an angle. Two source
    // attributes name the same child, tjo.
    static const ChannelKind kRotation{
        "orientConstraint",
        "_orientConstraint",
        {true, false, true, false, true},
        3,
        4,
        {{"rotate", "tr", 0}, {"rotateOrder", "tro", 1}, {"jointOrient", "tjo", 2}, {"preRotation", "tjo", 2}},
        {"constraintRotateX", "constraintRotateY", "constraintRotateZ"},
        {"rotateX", "rotateY", "rotateZ"},
        {{"rotateOrder", "constraintRotateOrder", 0}, {"jointOrient", "constraintJointOrient", 0}},
        kRadiansToDegrees,
        kDegreesToRadians};
    // With a single link child in front of them, the matrix and weight children have the hints 1
    // and 2 here and not 3 and 4.
    static const ChannelKind kScale{"scaleConstraint",
                                    "_scaleConstraint",
                                    {false, false, true, true, false},
                                    1,
                                    2,
                                    {{"scale", "ts", 0}},
                                    {"constraintScaleX", "constraintScaleY", "constraintScaleZ"},
                                    {"scaleX", "scaleY", "scaleZ"},
                                    {},
                                    1.0,
                                    1.0};
    // Anything that is neither position nor rotation is treated as scale, so only those three
    // types may be passed in; the switch in ImportConstraints sees to that.
    return type == VQmtConstraint::ePosition ? kPosition : type == VQmtConstraint::eRotation ? kRotation : kScale;
}

void BuildChannelConstraint(ConstraintBuild& build, VQmtConstraintChannel& constraint, VQmtUserParams::ELoadMode mode,
                            ConstraintReport& report)
{
    const ChannelKind& kind = ChannelKindOf(constraint.GetConstraintType());
    QmtHoxaNode* constrained = HoxaNodeOf(constraint.GetConstrainedObject());
    const std::vector<VQmtObject*> sources = SourcesOf(constraint);
    // Must come before Create, so that a constraint the rules reject leaves no empty node behind
    // in the host. It also guarantees a host path for constrained in the rest of the function.
    if (!Admit(build.importer, mode, &constraint, constrained, sources, kind.conflicts, report))
        return;
    if (!build.Create(kind.type, constrained, kind.suffix))
        return;
    // The weight is asked for only when the source is not null; WireSource discards a null source
    // anyway. Each source is executed on its own.
    for (size_t i = 0; i < sources.size(); ++i)
        build.WireSource(static_cast<int>(i), sources[i], sources[i] ? constraint.GetSourceWeight(sources[i]) : 0.0,
                         kind.matrixHint, kind.weightHint, kind.links.data(), kind.links.size(), true);
    HFnDependencyNode constrainedDep(constrained->GetDagPath()->node());
    const bool affect[3] = {constraint.GetAffectX(), constraint.GetAffectY(), constraint.GetAffectZ()};
    // Axes the constraint does not affect stay unconnected, so the node keeps its own value or
    // animation there.
    for (int axis = 0; axis < 3; ++axis)
        if (affect[axis])
            QmtHoxaUtility::ConnectDepNode_DepNode(build.dg, build.Node(), kind.outputs[axis], constrainedDep,
                                                   kind.constrainedAttributes[axis]);
    build.ConnectParentInverse(constrained);
    for (const SourceLink& input : kind.inputs)
        QmtHoxaUtility::ConnectDepNode_DepNode(build.dg, constrainedDep, input.source, build.Node(), input.child);
    // The curves come from the Offset property, but the static values are replaced by what
    // GetOffset() returns before the vector is transferred.
    VectorValue offset = VectorOf(constraint.Offset);
    const VQmtVector4 value = constraint.GetOffset();
    for (int i = 0; i < 3; ++i)
        offset.values[i] = value[i];
    build.TransferVector(build.Node().findPlug("offset"), offset, kind.divisor, kind.factor);
    // Executes the output, parent inverse and input connections queued since the last source was
    // wired.
    build.status = build.dg.doIt();
    build.Block(constraint.GetActive(), constraint.Weight.Get(), report);
}

void BuildParentConstraint(ConstraintBuild& build, VQmtConstraintParent& constraint, VQmtUserParams::ELoadMode mode,
                           ConstraintReport& report)
{
    QmtHoxaNode* child = HoxaNodeOf(constraint.GetConstrainedObject());
    const std::vector<VQmtObject*> sources = SourcesOf(constraint);
    // A parent constraint drives both translation and rotation, and it competes with every one of
    // the five host kinds.
    if (!Admit(build.importer, mode, &constraint, child, sources, {true, true, true, true, true}, report))
        return;
    if (!build.Create("parentConstraint", child, "_parentConstraint"))
        return;
    static const SourceLink kLinks[] = {{"translate", "tt", 3},    {"rotate", "tr", 7},
                                        {"scale", "ts", 11},       {"rotateOrder", "tro", 8},
                                        {"rotatePivot", "trp", 4}, {"rotatePivotTranslate", "trt", 5},
                                        {"jointOrient", "tjo", 0}, {"preRotation", "tjo", 0}};
    for (size_t i = 0; i < sources.size(); ++i) {
        QmtHoxaNode* parent = HoxaNodeOf(sources[i]);
        // Skipping with the index unchanged keeps the target elements aligned with the source
        // order.
        if (!HasHostPath(parent))
            continue;
        // Only the matrix and weight are handled here, with no links and no execution; the links
        // follow below and share one doIt for this source.
        build.WireSource(static_cast<int>(i), parent, constraint.GetSourceWeight(parent), 0, 1, nullptr, 0, false);
        const HPlug element = build.Node().findPlug("target").elementByLogicalIndex(static_cast<unsigned int>(i));
        HPlug tot;
        HPlug tor;
        // Unlike the channel kinds, a parent constraint has separate offsets for each source,
        // stored in properties named after the parent node plus ".Offset T" and ".Offset R". The
        // translation is copied unscaled, the rotation goes from degrees to radians.
        if (QmtHoxaUtility::GetChildPlugWithNameValidation(element, 0, "tot", tot))
            build.TransferVector(
                tot, VectorOf(constraint.FindProperty(MakePropertyName(*parent, ".Offset T").Buffer())), 1.0, 1.0);
        if (QmtHoxaUtility::GetChildPlugWithNameValidation(element, 0, "tor", tor))
            build.TransferVector(tor,
                                 VectorOf(constraint.FindProperty(MakePropertyName(*parent, ".Offset R").Buffer())),
                                 kRadiansToDegrees, kDegreesToRadians);
        HFnDependencyNode parentDep(parent->GetDagPath()->node());
        for (const SourceLink& link : kLinks)
            QmtHoxaUtility::ConnectDepNode_ArrayPlug(build.dg, parentDep, link.source, element, link.child, link.hint);
        build.status = build.dg.doIt();
    }
    HFnDependencyNode childDep(child->GetDagPath()->node());
    const bool affect[6] = {constraint.GetAffectTranslationX(), constraint.GetAffectTranslationY(),
                            constraint.GetAffectTranslationZ(), constraint.GetAffectRotationX(),
                            constraint.GetAffectRotationY(),    constraint.GetAffectRotationZ()};
    // The three arrays run in parallel, translation first and rotation after it, in the same order
    // as affect. Scale is read from the sources but there is no scale output to connect.
    const char* const outputs[6] = {"constraintTranslateX", "constraintTranslateY", "constraintTranslateZ",
                                    "constraintRotateX",    "constraintRotateY",    "constraintRotateZ"};
    const char* const attributes[6] = {"translateX", "translateY", "translateZ", "rotateX", "rotateY", "rotateZ"};
    for (int i = 0; i < 6; ++i)
        if (affect[i])
            QmtHoxaUtility::ConnectDepNode_DepNode(build.dg, build.Node(), outputs[i], childDep, attributes[i]);
    build.ConnectParentInverse(child);
    HFnDependencyNode node = build.Node();
    build.status =
        build.dg.connect(childDep.findPlug("rotatePivotTranslate"), node.findPlug("constraintRotateTranslate"));
    build.status = build.dg.connect(childDep.findPlug("rotatePivot"), node.findPlug("constraintRotatePivot"));
    build.status = build.dg.connect(childDep.findPlug("rotateOrder"), node.findPlug("constraintRotateOrder"));
    // Only some nodes, such as joints, have this attribute. A status of its own keeps a failed
    // lookup from ending up in build.status and being returned as an error of the import.
    HStatus jointOrient;
    const HPlug orient = childDep.findPlug("jointOrient", &jointOrient);
    if (jointOrient)
        build.status = build.dg.connect(orient, node.findPlug("constraintJointOrient"));
    HStatus interp;
    HPlug interpType = node.findPlug("interpType", &interp);
    if (interp)
        interpType.setValue(2);
    build.status = build.dg.doIt();
    build.Block(constraint.GetActive(), constraint.Weight.Get(), report);
}

void BuildAimConstraint(ConstraintBuild& build, VQmtConstraintAim& constraint, VQmtUserParams::ELoadMode mode,
                        ConstraintReport& report)
{
    QmtHoxaNode* constrained = HoxaNodeOf(constraint.GetConstrainedObject());
    const std::vector<VQmtObject*> sources = SourcesOf(constraint);
    // An aim constraint works on rotation, so a host scale constraint is the one kind that does
    // not stand in its way.
    if (!Admit(build.importer, mode, &constraint, constrained, sources, {true, true, true, false, true}, report))
        return;
    if (!build.Create("aimConstraint", constrained, "_aimConstraint"))
        return;
    static const SourceLink kLinks[] = {
        {"translate", "tt", 0}, {"rotatePivot", "trp", 1}, {"rotatePivotTranslate", "trt", 2}};
    for (size_t i = 0; i < sources.size(); ++i)
        build.WireSource(static_cast<int>(i), sources[i], sources[i] ? constraint.GetSourceWeight(sources[i]) : 0.0, 3,
                         4, kLinks, 3, true);
    build.ConnectParentInverse(constrained);
    HFnDependencyNode constrainedDep(constrained->GetDagPath()->node());
    // Aiming depends on where the constrained node itself is, so its translation and pivots are
    // fed into the constraint along with its rotate order and joint orientation.
    static const SourceLink kInputs[] = {{"translate", "constraintTranslate", 0},
                                         {"rotateOrder", "constraintRotateOrder", 0},
                                         {"rotatePivotTranslate", "constraintRotateTranslate", 0},
                                         {"rotatePivot", "constraintRotatePivot", 0},
                                         {"jointOrient", "constraintJointOrient", 0}};
    for (const SourceLink& input : kInputs)
        QmtHoxaUtility::ConnectDepNode_DepNode(build.dg, constrainedDep, input.source, build.Node(), input.child);
    const bool affect[3] = {constraint.AffectX.Get(), constraint.AffectY.Get(), constraint.AffectZ.Get()};
    const char* const outputs[3] = {"constraintRotateX", "constraintRotateY", "constraintRotateZ"};
    const char* const attributes[3] = {"rotateX", "rotateY", "rotateZ"};
    for (int i = 0; i < 3; ++i)
        if (affect[i])
            QmtHoxaUtility::ConnectDepNode_DepNode(build.dg, build.Node(), outputs[i], constrainedDep, attributes[i]);
    const int upType = constraint.GetWorldUpType();
    // Values from 0 to 4 are written to the host unchanged; for any other value the attribute
    // keeps its default.
    if (upType >= 0 && upType <= 4)
        build.Node().findPlug("worldUpType").setValue(upType);
    // The up object is set by command, which addresses nodes by name, so the constraint node has
    // to exist already; Create has executed its creation by this point.
    if (VQmtObject* upObject = constraint.GetWorldUpObject())
        HGlobal::executeCommand(HString("aimConstraint -edit -worldUpObject ") +
                                    QmtHoxaHxl::Quote(upObject->GetNameWithoutNameSpacePrefix().Buffer()) + " " +
                                    QmtHoxaHxl::Quote(build.Node().name()),
                                false, false);
    HFnDependencyNode node = build.Node();
    // These three are directions and need no conversion, in contrast to the offset below, which is
    // an angle.
    build.TransferVector(node.findPlug("worldUpVector"), VectorOf(constraint.WorldUpVector), 1.0, 1.0);
    build.TransferVector(node.findPlug("upVector"), VectorOf(constraint.UpVector), 1.0, 1.0);
    build.TransferVector(node.findPlug("aimVector"), VectorOf(constraint.AimVector), 1.0, 1.0);
    // As with the channel constraints, curves come from the property and static values from
    // GetOffset().
    VectorValue offset = VectorOf(constraint.RotationOffset);
    const VQmtVector4 value = constraint.GetOffset();
    for (int i = 0; i < 3; ++i)
        offset.values[i] = value[i];
    build.TransferVector(node.findPlug("offset"), offset, kRadiansToDegrees, kDegreesToRadians);
    build.status = build.dg.doIt();
    build.Block(constraint.Active.Get(), constraint.Weight.Get(), report);
}

// The chain rule of IK handles: the joints from the end joint up to the
// first joint.
bool ShouldBuildChain(QmtHoxaImport& importer, VQmtUserParams::ELoadMode mode, QmtHoxaNode* first, QmtHoxaNode* end)
{
    // Counts the joints of the chain and how many of them were merged. Merge mode builds if none
    // was merged or no handle uses the chain yet; the exclusive mode needs all of them merged and
    // no such handle. For a chain of three with two merged, merge mode builds only if the joints
    // are free, and exclusive merge mode does not build.
    if (static_cast<int>(mode) == kAddMode)
        return true;
    int length = 0;
    int matched = 0;
    VQmtNode* current = end;
    // Ends at the first joint or, if that is not an ancestor, at the top of the hierarchy. The
    // first joint is then counted separately below in both cases.
    while (current && current != first) {
        ++length;
        matched += static_cast<QmtHoxaNode*>(current)->mIsMerged ? 1 : 0;
        current = current->GetParent();
    }
    if (first) {
        ++length;
        matched += first->mIsMerged ? 1 : 0;
    }
    const bool existing = importer.HasHoxaIkJoints(first, end);
    if (static_cast<int>(mode) == kMergeMode)
        return matched == 0 || !existing;
    return matched == length && !existing;
}

void BuildIkHandle(ConstraintBuild& build, VQmtConstraintSingleChainIK& constraint, VQmtUserParams::ELoadMode mode,
                   ConstraintReport& report)
{
    // Creates the handle, makes it stand in for the effector in the hierarchy, transfers twist,
    // blend and pole vector, and for one pole vector type adds a constraint node below the handle.
    // A weight of zero is expressed through ikBlend, so Block is not used here.
    QmtHoxaImport& importer = build.importer;
    QmtHoxaNode* first = HoxaNodeOf(constraint.GetFirstJointObject());
    QmtHoxaNode* end = HoxaNodeOf(constraint.GetEndJointObject());
    QmtHoxaNode* effector = HoxaNodeOf(constraint.GetEffectorObject());
    if (!ShouldBuildChain(importer, mode, first, end)) {
        report.Skip(&constraint);
        return;
    }
    // The node rebuilding makes no host node for an effector that has an
    // attribute: the handle stands for it, so only the joints need theirs.
    if (!HasHostPath(first) || !HasHostPath(end) || !effector) {
        report.NotImported(&constraint);
        return;
    }
    HFnIkHandle handle;
    build.node = handle.create(*first->GetDagPath(), *end->GetDagPath(), &build.status);
    if (build.node.isNull())
        return;
    handle.setName(HString(effector->GetNameWithoutNameSpacePrefix().Buffer()));
    // The effector's own attribute is replaced by the handle. Markers lose nothing worth a
    // warning, but any other attribute is listed in the report.
    if (!effector->GetMarker() && effector->GetNodeAttribute())
        report.Effector(&constraint);
    HDagPath handlePath;
    handle.getPath(handlePath);
    // From here on the effector resolves to the handle's path, so constraints of the second pass
    // that have the effector as target or source connect to the handle.
    effector->SetDagPath(&handlePath);
    // Solver type 0 selects the rotate plane solver and every other value the single chain solver.
    // Only the rotate plane solver makes use of a pole vector, which is why later steps test this
    // flag.
    const bool rotatePlane = constraint.GetSolverType() == 0;
    const HObject solver = HIkSystem::findSolver(rotatePlane ? "ikRPsolver" : "ikSCsolver", &build.status);
    build.status = handle.setSolver(solver);

    const HObject handleObject = handlePath.node();
    QmtHoxaNode* parent = static_cast<QmtHoxaNode*>(effector->GetParent());
    // The handle takes the effector's place under its parent. Below the scene root, or under a
    // parent without a host path, it stays where it was created.
    if (parent && parent != importer.mRootNode && HasHostPath(parent)) {
        build.dag.reparentNode(handleObject, parent->GetDagPath()->node());
        build.dag.doIt();
    }
    // Children of the effector that have host nodes are moved below the handle, so that they keep
    // following it.
    for (int i = 0; i < effector->GetChildCount(false); ++i) {
        QmtHoxaNode* child = static_cast<QmtHoxaNode*>(effector->GetChild(i));
        if (!HasHostPath(child))
            continue;
        HDagModifier reparent;
        reparent.reparentNode(child->GetDagPath()->node(), handleObject);
        reparent.doIt();
    }

    HFnDependencyNode handleNode(handleObject);
    VFCurve* twist = constraint.Twist.GetVFCurve();
    // Both branches give radians: keys are divided by 57.29578, and the static value is multiplied
    // by its reciprocal and then passed with a divisor of 1.0.
    if (CurveHasKeys(twist))
        importer.SetFCurve(handleNode.findPlug("twist"), *twist, kRadiansToDegrees);
    else
        importer.SetFCurve(handleNode.findPlug("twist"), constraint.Twist.Get() * kDegreesToRadians, 1.0);
    VFCurve* blend = constraint.Weight.GetVFCurve();
    // The weight of the constraint becomes the IK blend as a fraction, so 75 percent gives 0.75.
    if (CurveHasKeys(blend))
        importer.SetFCurve(handleNode.findPlug("ikBlend"), *blend, kWeightPercent);
    else
        importer.SetFCurve(handleNode.findPlug("ikBlend"), constraint.Weight.Get() / kWeightPercent, 1.0);
    // Keeps the host from snapping the handle back to the end joint.
    handleNode.findPlug("snapEnable").setValue(false);

    const VectorValue pole = VectorOf(constraint.PoleVector);
    const bool poleAnimated = importer.IsAnimated(pole.curves[0], pole.curves[1], pole.curves[2]);
    if (rotatePlane)
        build.TransferVector(handleNode.findPlug("poleVector"), pole, 1.0, 1.0);
    // Type 1 is the case in which objects define the pole vector. For the others the vector
    // written above is enough.
    if (constraint.GetPoleVectorType() != 1)
        return;

    HFnDagNode poleDag;
    // From this line on build.node is the pole vector constraint and no longer the handle, and
    // that is what Node() and WireSource work on. The handle is reached through handleNode.
    build.node = poleDag.create("poleVectorConstraint", handleObject, &build.status);
    if (build.node.isNull())
        return;
    const VString base = VString(handleNode.name().asChar()) + "_poleVectorConstraint";
    importer.ValidateConstraintName(base.Buffer(), &build.node, &build.dg);
    HFnDependencyNode poleNode = build.Node();
    build.status = build.dg.connect(handleNode.findPlug("parentInverseMatrix").elementByLogicalIndex(0),
                                    poleNode.findPlug("constraintParentInverseMatrix"));
    // When the pole vector of a rotate plane handle is animated, its curves already drive these
    // plugs, so the outputs of the constraint are not connected to them.
    if (!(rotatePlane && poleAnimated)) {
        const char* const outputs[3] = {"constraintTranslateX", "constraintTranslateY", "constraintTranslateZ"};
        const char* const inputs[3] = {"poleVectorX", "poleVectorY", "poleVectorZ"};
        for (int i = 0; i < 3; ++i)
            QmtHoxaUtility::ConnectDepNode_DepNode(build.dg, poleNode, outputs[i], handleNode, inputs[i]);
    }
    // The pole direction is measured from the start of the chain, so the constraint needs both the
    // parent space of the first joint and its translation.
    HFnDependencyNode firstNode(first->GetDagPath()->node());
    build.status = build.dg.connect(firstNode.findPlug("parentInverseMatrix").elementByLogicalIndex(0),
                                    poleNode.findPlug("pivotSpace"));
    QmtHoxaUtility::ConnectDepNode_DepNode(build.dg, firstNode, "translate", poleNode, "constraintRotatePivot");
    static const SourceLink kLinks[] = {
        {"translate", "tt", 0}, {"rotatePivot", "trp", 1}, {"rotatePivotTranslate", "trt", 2}};
    // Sources are only queued here, and the single doIt after the loop executes them with the
    // other connections. An object without a host path is passed over and its index left free.
    for (int i = 0; i < constraint.GetConstraintPoleVectorCount(); ++i) {
        VQmtObject* object = constraint.GetPoleVectorObject(i);
        if (!HasHostPath(HoxaNodeOf(object)))
            continue;
        build.WireSource(i, object, constraint.GetPoleVectorObjectWeight(object), 0, 0, kLinks, 3, false);
    }
    build.status = build.dg.doIt();
}

} // namespace

HStatus QmtHoxaImport::ImportConstraints(VQmtUserParams::ELoadMode mode)
{
    HStatus status;
    ConstraintReport report;
    if (mScene) {
        const VQmtProperty& root = mScene->GetRootProperty();
        // The constraints are gathered before any is built, so the walk over the scene's indexes
        // is finished before nodes are created and moved.
        std::vector<VQmtConstraintSingleChainIK*> handles;
        for (int i = 0; i < root.GetSrcObjectCount(VQmtConstraintSingleChainIK::ClassId); ++i)
            handles.push_back(
                static_cast<VQmtConstraintSingleChainIK*>(root.GetSrcObject(VQmtConstraintSingleChainIK::ClassId, i)));
        for (VQmtConstraintSingleChainIK* constraint : handles) {
            if (!constraint)
                continue;
            // Each constraint gets a fresh state, so neither queued operations nor the node of one
            // can leak into the next.
            ConstraintBuild build{*this, constraint, {}, {}, HObject::kNullObj, {}};
            BuildIkHandle(build, *constraint, mode, report);
            status = build.status;
        }
        std::vector<VQmtConstraint*> constraints;
        for (int i = 0; i < root.GetSrcObjectCount(VQmtConstraint::ClassId); ++i)
            constraints.push_back(static_cast<VQmtConstraint*>(root.GetSrcObject(VQmtConstraint::ClassId, i)));
        for (VQmtConstraint* constraint : constraints) {
            if (!constraint)
                continue;
            ConstraintBuild build{*this, constraint, {}, {}, HObject::kNullObj, {}};
            // The type selects the class to cast to, so the cases and the casts have to match. IK
            // handles are constraints as well and can turn up in this list, but have no case and
            // are not built a second time.
            switch (constraint->GetConstraintType()) {
            case VQmtConstraint::ePosition:
            case VQmtConstraint::eRotation:
            case VQmtConstraint::eScale:
                BuildChannelConstraint(build, *static_cast<VQmtConstraintChannel*>(constraint), mode, report);
                break;
            case VQmtConstraint::eParent:
                BuildParentConstraint(build, *static_cast<VQmtConstraintParent*>(constraint), mode, report);
                break;
            case VQmtConstraint::eAim:
                BuildAimConstraint(build, *static_cast<VQmtConstraintAim*>(constraint), mode, report);
                break;
            default:
                // Moves on to the next constraint without touching status, so a kind with no
                // builder here does not affect the returned result. It is not added to the report
                // either.
                continue;
            }
            status = build.status;
        }
    }
    // Runs even without a scene or manager; Send accepts a null notification.
    report.Send(mManager ? mManager->GetUserNotification() : nullptr);
    return status;
}
