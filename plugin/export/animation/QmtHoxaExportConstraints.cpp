/*
 * Carries the host's constraint nodes over to the scene in two passes that share one
 * QmtHoxaExportBake. The first pass walks the constraints kind by kind and queues the weight and
 * offset plugs that need baking; sampling has to happen between the passes, because the second one
 * reads the same plugs back through the bake object. In the second pass a node whose output is
 * connected gets a scene constraint, the object it drives, its sources with their weights, its
 * offset and finally a link to the scene's root property. Static values are set directly, while
 * animated ones go through a scratch curve into the curve of the matching property.
 */
#include "export/animation/QmtHoxaExportConstraints.h"

#include "animation/fcurve/VFCurve.h"
#include "api/HAngle.h"
#include "api/HDagPath.h"
#include "api/HItDag.h"
#include "api/HPlugArray.h"
#include "api/HSelectionList.h"
#include "convert/QmtHoxaUtility.h"
#include "core/QmtHoxaNode.h"
#include "core/QmtHoxaSdkManager.h"
#include "export/animation/QmtHoxaAnimation.h"
#include "export/animation/QmtHoxaExportBake.h"
#include "scene/constraints/VQmtConstraintPosition.h"
#include "scene/constraints/VQmtConstraintRotation.h"
#include "scene/constraints/VQmtConstraintScale.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtIOSettings.h"

#include <algorithm>
#include <cmath>

namespace {

// 180 / pi. Applied to orient offsets and to rest rotations, so a component of 1.5708 radians is
// written as 90 degrees.
const double kRadiansToDegrees = 57.29577951308232;
// Child channel names of a vector property, indexed like the children of a host compound plug:
// child 0 goes to "X", child 1 to "Y", child 2 to "Z".
const char* const kAxes[3] = {"X", "Y", "Z"};

// The first plug that drives plug, when any.
bool Driver(const HPlug& plug, HPlug& driver)
{
    // Asks for the incoming side of the plug. When nothing feeds it, driver is left as the caller
    // passed it, so it may be read only after a true result.
    HPlugArray sources;
    if (!plug.connectedTo(sources, true, false) || sources.length() == 0)
        return false;
    driver = sources[0];
    return true;
}

VTime Seconds(double seconds)
{
    VTime time;
    time.SetSecondDouble(seconds);
    return time;
}

} // namespace

QmtHoxaExportConstraints::CurveHolder QmtHoxaExportConstraints::NewCurve()
{
    return QmtHoxaNewCurve();
}

// A failed lookup yields a null plug as well as a false found flag. PlugValue copes with a null
// plug by returning its fallback; callers that go on to use the plug in other ways test the flag
// first.
HPlug QmtHoxaExportConstraints::PlugNamed(const HFnDependencyNode& node, const char* name, bool* found)
{
    HStatus status;
    HPlug plug = node.findPlug(HString(name), &status);
    if (found != nullptr)
        *found = static_cast<bool>(status);
    return status ? plug : HPlug();
}

// True when at least one of the two outputs is connected, so a true result says nothing about the
// other one. Both plugs and both flags are filled in either way, and a caller has to check the
// flag of the output it wants to use.
bool QmtHoxaExportConstraints::FindRotateAndTranslate(const HFnDependencyNode& node, HPlug& rotate, bool& rotateFound,
                                                      HPlug& translate, bool& translateFound)
{
    rotate = PlugNamed(node, "constraintRotate", &rotateFound);
    translate = PlugNamed(node, "constraintTranslate", &translateFound);
    return (rotateFound && QmtHoxaUtility::IsVectorPlugConnected(rotate)) ||
           (translateFound && QmtHoxaUtility::IsVectorPlugConnected(translate));
}

// The manager, scene and bake objects are held by address and have to outlive this one. The root
// is null when the scene's root node is not a QmtHoxaNode.
QmtHoxaExportConstraints::QmtHoxaExportConstraints(HSelectionList* exportSet, QmtHoxaSdkManager& manager,
                                                   VQmtScene& scene, QmtHoxaExportBake& bake)
    : mSdkManager(&manager), mScene(&scene), mRootNode(dynamic_cast<QmtHoxaNode*>(scene.GetRootNode())),
      mExportSet(exportSet), mBake(&bake)
{
}

QmtHoxaExportConstraints::~QmtHoxaExportConstraints() = default;

// Has to run before the bake takes its samples: a plug queued later would have no sampled values
// for the export to pick up.
void QmtHoxaExportConstraints::CheckForBakedConstraints()
{
    CheckForBakedPointConstraints();
    CheckForBakedOrientConstraints();
    CheckForBakedScaleConstraints();
    CheckForBakedParentConstraints();
    CheckForBakedAimConstraints();
    CheckForBakedIkHandleConstraints();
}

void QmtHoxaExportConstraints::ExportConstraints()
{
    ExportPointConstraints();
    ExportOrientConstraints();
    ExportScaleConstraints();
    ExportParentConstraints();
    ExportAimConstraints();
    ExportIkHandleConstraints();
}

// --- Scan and queueing ------------------------------------------------------

void QmtHoxaExportConstraints::ForEachConstraintNode(HFn::Type type,
                                                     const std::function<void(const HObject&)>& visit) const
{
    // Without settings the scan covers the whole scene, as it does when selection-only is on but
    // no export set was given.
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    const bool selectionOnly = settings != nullptr && settings->GetBoolProp("Export|IncludeGrp|SelectionOnly", false);
    // The type filter also lets through kinds derived from the requested one, which is why some
    // callers look at apiType() again inside visit.
    for (HItDag it(HItDag::kBreadthFirst, type); !it.isDone(); it.next()) {
        const HObject node = it.item();
        // The path looked up is that of the constraint node itself, not that of the object it
        // drives. A node for which no path can be had is left out as well.
        if (selectionOnly && mExportSet != nullptr) {
            HDagPath path;
            if (!it.getPath(path) || !mExportSet->hasItem(path))
                continue;
        }
        visit(node);
    }
}

void QmtHoxaExportConstraints::QueueTargetWeightsForBake(const HPlug& targets)
{
    QueueTargetWeightsForBakeImpl(targets, false);
}

void QmtHoxaExportConstraints::QueueUniqueTargetWeightsForBake(const HPlug& targets)
{
    QueueTargetWeightsForBakeImpl(targets, true);
}

// Chooses which plug stands for a target's weight. When the weight is fed by another attribute of
// the same constraint node, that attribute is offered to the bake, otherwise the weight plug
// itself. SetTargetWeight looks in the same order on export, so the two have to change together.
// With unique set, a plug that is already queued is not offered twice: if the driving attribute is
// queued, the weight plug takes its turn, and if both are queued nothing happens.
void QmtHoxaExportConstraints::QueueTargetWeightsForBakeImpl(const HPlug& targets, bool unique)
{
    // Elements are counted by physical position, 0 to numElements() - 1, so gaps in the logical
    // numbering of the targets do not matter.
    const unsigned int count = targets.numElements();
    for (unsigned int i = 0; i < count; ++i) {
        HPlug weight;
        if (!QmtHoxaUtility::GetChildPlugWithNameValidation(targets.elementByPhysicalIndex(i), 4, "tw", weight))
            continue;
        HPlug driver;
        // Comparing the nodes tells a weight attribute on the constraint apart from an outside
        // driver. With an outside driver the weight plug is queued, since its own value already
        // includes what that driver does.
        if (Driver(weight, driver) && driver.node() == targets.node()) {
            if (!unique)
                mBake->QueuePlugIfBaked(driver);
            else if (!mBake->IsPlugQueuedForBake(driver))
                mBake->QueuePlugIfBaked(driver);
            else if (!mBake->IsPlugQueuedForBake(weight))
                mBake->QueuePlugIfBaked(weight);
        } else if (!unique || !mBake->IsPlugQueuedForBake(weight)) {
            mBake->QueuePlugIfBaked(weight);
        }
    }
}

void QmtHoxaExportConstraints::CheckForBakedPointConstraints()
{
    CheckForBakedTargetsAndPlugs(HFn::kPointConstraint, {eHoxaPlugConstraintOffsetPolarity, eHoxaPlugOffsetX,
                                                         eHoxaPlugOffsetY, eHoxaPlugOffsetZ});
}

// Common scan for the kinds whose offsets and vectors sit on the node itself: target weights
// first, then the listed plugs. Copying an initializer_list does not copy its elements, so the
// lambda still refers to the caller's array. That holds because ForEachConstraintNode calls it
// before returning; storing the lambda for later would leave it dangling.
void QmtHoxaExportConstraints::CheckForBakedTargetsAndPlugs(HFn::Type type, std::initializer_list<eHoxaPlugId> ids)
{
    ForEachConstraintNode(type, [this, type, ids](const HObject& object) {
        // Pole vector constraints turn up in a scan for point constraints, and look-at nodes in
        // one for aim constraints. The return ends the visit of this node alone, and the scan goes
        // on with the next.
        if ((type == HFn::kPointConstraint && object.apiType() == HFn::kPoleVectorConstraint) ||
            (type == HFn::kAimConstraint && object.apiType() == HFn::kLookAt))
            return;
        HFnDependencyNode node(object);
        HPlug targets;
        if (QmtHoxaUtility::FindHoxaPlug(node, targets, eHoxaPlugTarget))
            QueueTargetWeightsForBake(targets);
        for (eHoxaPlugId id : ids)
            mBake->QueueNodePlugIfBaked(node, id);
    });
}

void QmtHoxaExportConstraints::CheckForBakedOrientConstraints()
{
    CheckForBakedTargetsAndPlugs(HFn::kOrientConstraint, {eHoxaPlugOffsetX, eHoxaPlugOffsetY, eHoxaPlugOffsetZ});
}

void QmtHoxaExportConstraints::CheckForBakedScaleConstraints()
{
    CheckForBakedTargetsAndPlugs(HFn::kScaleConstraint, {eHoxaPlugOffsetX, eHoxaPlugOffsetY, eHoxaPlugOffsetZ});
}

// Unlike the other kinds, a parent constraint keeps an offset per target, so the translation
// ("tot") and rotation ("tor") offsets are queued element by element. A node without a target plug
// has nothing to queue.
void QmtHoxaExportConstraints::CheckForBakedParentConstraints()
{
    ForEachConstraintNode(HFn::kParentConstraint, [this](const HObject& object) {
        HFnDependencyNode node(object);
        HPlug targets;
        if (!QmtHoxaUtility::FindHoxaPlug(node, targets, eHoxaPlugTarget))
            return;
        QueueTargetWeightsForBake(targets);
        const unsigned int count = targets.numElements();
        for (unsigned int i = 0; i < count; ++i) {
            const HPlug element = targets.elementByPhysicalIndex(i);
            for (const char* name : {"tot", "tor"}) {
                HPlug offset;
                if (!QmtHoxaUtility::GetChildPlugWithNameValidation(element, 0, name, offset))
                    continue;
                // Queued per component, because each axis can have its own animation. The second
                // bound keeps child() in range for a compound with fewer than three children.
                for (unsigned int c = 0; c < 3 && c < offset.numChildren(); ++c)
                    mBake->QueuePlugIfBaked(offset.child(c));
            }
        }
    });
}

void QmtHoxaExportConstraints::CheckForBakedAimConstraints()
{
    CheckForBakedTargetsAndPlugs(HFn::kAimConstraint,
                                 {eHoxaPlugWorldUpVectorX, eHoxaPlugWorldUpVectorY, eHoxaPlugWorldUpVectorZ,
                                  eHoxaPlugUpVectorX, eHoxaPlugUpVectorY, eHoxaPlugUpVectorZ, eHoxaPlugAimVectorX,
                                  eHoxaPlugAimVectorY, eHoxaPlugAimVectorZ, eHoxaPlugOffsetX, eHoxaPlugOffsetY,
                                  eHoxaPlugOffsetZ});
}

// --- Shared procedures ------------------------------------------------------

QmtHoxaNode* QmtHoxaExportConstraints::NodeOf(const HObject& hostNode) const
{
    // Gives null for a null object and for a node with no DAG path, such as a pure dependency
    // node. The lookup below the root may also come back empty, so callers test the result.
    HDagPath path;
    if (hostNode.isNull() || !HDagPath::getAPathTo(hostNode, path))
        return nullptr;
    return GetQmtNodeFromDagPath(mRootNode, path);
}

double QmtHoxaExportConstraints::PlugValue(const HPlug& plug, double fallback)
{
    // The fallback is returned explicitly on a failed read, so whatever getValue left in value
    // does not matter.
    double value = fallback;
    if (plug.isNull() || !plug.getValue(value))
        return fallback;
    return value;
}

// Works out which axes the constraint drives and which scene node is at the other end. The axis
// flags are valid even when no object is found. mFound can be true while mNode is null, when the
// driven host node has no counterpart in the scene, so exporters test mNode before using it.
QmtHoxaExportConstraints::Constrained QmtHoxaExportConstraints::FindConstrained(const HPlug& output,
                                                                                TransformationType type,
                                                                                bool followPairBlend,
                                                                                bool searchChildren)
{
    Constrained result;
    HPlug constrained;
    bool found = false;
    // A connection on the compound itself drives the three axes at once. Otherwise each child is
    // tested: with only child 1 connected the flags become false, true, false.
    if (output.isConnected()) {
        result.mAffect[0] = result.mAffect[1] = result.mAffect[2] = true;
        found = QmtHoxaUtility::FindConstrainedPlug(output, constrained, false, true);
    } else {
        for (unsigned int i = 0; i < 3; ++i)
            result.mAffect[i] = output.child(i).isConnected();
        // The search stops at the first child that leads to a constrained plug, so one object is
        // reported even if the axes feed different ones. With searchChildren off, only the flags
        // are set here.
        for (unsigned int i = 0; i < 3 && !found && searchChildren; ++i)
            found = QmtHoxaUtility::FindConstrainedPlug(output.child(i), constrained, false, true);
    }
    // The plug found may belong to a pair blend sitting between the constraint and the object.
    // This step moves the plug past the blend, or drops the match if nothing is found behind it.
    if (found && followPairBlend)
        found = ValidateForPairBlendNode(constrained, type);
    if (found) {
        result.mFound = true;
        result.mNode = NodeOf(constrained.node());
    }
    return result;
}

// Continues the search from the outputs of the pair blend that owns plug, and overwrites plug with
// what it finds. The type selects the outputs to follow; a type other than translation or rotation
// is refused, as no outputs are listed for it.
bool QmtHoxaExportConstraints::FindConstrainedObjectWithPairBlend(HPlug& plug, TransformationType type)
{
    const char* compound = nullptr;
    const char* const* children = nullptr;
    static const char* const kTranslate[3] = {"outTranslateX", "outTranslateY", "outTranslateZ"};
    static const char* const kRotate[3] = {"outRotateX", "outRotateY", "outRotateZ"};
    if (type == eTranslation) {
        compound = "outTranslate";
        children = kTranslate;
    } else if (type == eRotation) {
        compound = "outRotate";
        children = kRotate;
    } else {
        return false;
    }
    // Attached to the node before the searches below, which write their result into the same plug.
    HFnDependencyNode pairBlend(plug.node());
    bool found = false;
    const HPlug output = PlugNamed(pairBlend, compound, &found);
    if (!found)
        return false;
    // A connected compound output settles the answer, found or not. The single axes are tried only
    // when the compound is unconnected.
    if (output.isConnected())
        return QmtHoxaUtility::FindConstrainedPlug(output, plug, false, true);
    for (int i = 0; i < 3; ++i) {
        bool childFound = false;
        const HPlug child = PlugNamed(pairBlend, children[i], &childFound);
        if (childFound && QmtHoxaUtility::FindConstrainedPlug(child, plug, false, true))
            return true;
    }
    return false;
}

// A plug on any other kind of node is accepted unchanged. Only for a pair blend is it replaced,
// and then the result depends on the search behind the blend.
bool QmtHoxaExportConstraints::ValidateForPairBlendNode(HPlug& plug, TransformationType type)
{
    if (plug.node().apiType() != HFn::kPairBlend)
        return true;
    return FindConstrainedObjectWithPairBlend(plug, type);
}

// Returns true when curve received the weight's animation, with keys in percent. On false the
// curve is not to be used, and weight alone holds the static value. The attribute driving the
// weight from the same node is tried first, then the weight plug.
bool QmtHoxaExportConstraints::SetTargetWeight(HPlug& targetWeight, VFCurve& curve, double& weight)
{
    HPlug driver;
    if (Driver(targetWeight, driver) && driver.node() == targetWeight.node() &&
        mBake->FillInScaledFCurve(driver, curve, 100.0) != 0) {
        weight = curve.GetValue();
        return true;
    }
    if (mBake->FillInScaledFCurve(targetWeight, curve, 100.0) != 0) {
        weight = curve.GetValue();
        return true;
    }
    // A static weight takes the same percent scale as a curve's keys.
    weight = PlugValue(targetWeight, weight / 100.0) * 100.0;
    return false;
}

// Does nothing for an invalid property, since PropertyCurve then returns null. The cast is needed
// because CopyFrom takes its source by non-const reference; the curve passed in serves as the
// source.
void QmtHoxaExportConstraints::CopyCurve(const VFCurve& curve, VQmtProperty property, const char* channel)
{
    if (VFCurve* target = QmtHoxaExportBake::PropertyCurve(property, channel))
        target->CopyFrom(const_cast<VFCurve&>(curve), true);
}

// Adds a source for each target element that is driven by a node known to the scene. Calls run in
// a fixed order per element: weight, add, weight curve, then visit. An element with no driver or
// no matching scene node is skipped, and neither callback runs for it.
void QmtHoxaExportConstraints::ExportSources(VQmtConstraint* constraint, const HFnDependencyNode& node,
                                             const SourceAdder& add, const ElementVisitor& visit)
{
    HPlug targets;
    if (!QmtHoxaUtility::FindHoxaPlug(node, targets, eHoxaPlugTarget))
        return;
    const unsigned int count = targets.numElements();
    for (unsigned int i = 0; i < count; ++i) {
        const HPlug element = targets.elementByPhysicalIndex(i);
        HPlug driver;
        bool driven = false;
        // The source is the node behind the first driven plug, looked for among the element's
        // children and, for compound children, one level below. Both loops stop at the first hit,
        // so the order of the children decides which node is taken.
        for (unsigned int c = 0; c < element.numChildren() && !driven; ++c) {
            const HPlug child = element.child(c);
            driven = Driver(child, driver);
            for (unsigned int g = 0; !driven && g < child.numChildren(); ++g)
                driven = Driver(child.child(g), driver);
        }
        if (!driven)
            continue;
        QmtHoxaNode* source = NodeOf(driver.node());
        if (source == nullptr)
            continue;
        // Full weight in percent, kept when the element has no weight child. It is also the
        // fallback inside SetTargetWeight: an unreadable weight gives 100 / 100 * 100 = 100, while
        // a static 0.5 gives 50.
        double weight = 100.0;
        CurveHolder curve = NewCurve();
        bool animated = false;
        HPlug targetWeight;
        if (QmtHoxaUtility::GetChildPlugWithNameValidation(element, 4, "tw", targetWeight))
            animated = SetTargetWeight(targetWeight, *curve, weight);
        add(source, weight);
        // The property is looked up after add, because it is named after the source and belongs to
        // the constraint only once that source has been added.
        if (animated) {
            const VQmtProperty property = constraint->FindProperty(MakePropertyName(*source, ".Weight"));
            if (property.IsValid())
                CopyCurve(*curve, property, nullptr);
        }
        if (visit)
            visit(element, source);
    }
}

// Needs a compound with at least three children. Each axis gets a scratch curve of its own, so
// keys of one axis cannot carry over into the next.
void QmtHoxaExportConstraints::CopyVectorCurves(const HPlug& compound, VQmtProperty property, double scale)
{
    for (unsigned int i = 0; i < 3; ++i) {
        CurveHolder curve = NewCurve();
        HPlug child = compound.child(i);
        mBake->FillInScaledFCurve(child, *curve, scale);
        CopyCurve(*curve, property, kAxes[i]);
    }
}

// Animated offsets go out as curves, static ones as a single vector. The same scale applies to
// both forms: with the degree factor, a static component of 0.5236 becomes 30, and curve values
// are multiplied alike.
void QmtHoxaExportConstraints::SetOffset(VQmtConstraint* constraint, HPlug& offset, double scale)
{
    if (QmtHoxaUtility::VectorPlugExportType(offset) != 0) {
        SetOffsetCurve(constraint, offset, scale);
        return;
    }
    constraint->SetOffset(VQmtVector4(PlugValue(offset.child(0)) * scale, PlugValue(offset.child(1)) * scale,
                                      PlugValue(offset.child(2)) * scale, scale));
}

void QmtHoxaExportConstraints::SetOffsetCurve(VQmtConstraint* constraint, HPlug& offset, double scale)
{
    const char* name = nullptr;
    // The property that holds the offset has a different name for each kind of constraint. A kind
    // not listed here gets no offset curve.
    switch (constraint->GetConstraintType()) {
    case VQmtConstraint::ePosition:
        name = "Translation";
        break;
    case VQmtConstraint::eRotation:
        name = "Rotation";
        break;
    case VQmtConstraint::eScale:
        name = "Scaling";
        break;
    case VQmtConstraint::eAim:
        name = "RotationOffset";
        break;
    default:
        return;
    }
    const VQmtProperty property = constraint->FindProperty(name);
    if (property.IsValid())
        CopyVectorCurves(offset, property, scale);
}

// Writes the constraint's rest values into the driven node's local translation or rotation. This
// happens only if the constraint has its rest position enabled and the transform attribute has no
// animation to export; otherwise the node keeps the values it has.
void QmtHoxaExportConstraints::UpdateTransformWithRestPose(QmtHoxaNode* node, HObject constraint,
                                                           TransformationType type)
{
    if (node == nullptr || (type != eTranslation && type != eRotation))
        return;
    HPlug attribute;
    if (!QmtHoxaUtility::FindPlug(*node, attribute, type == eTranslation ? eHoxaPlugTranslate : eHoxaPlugRotate))
        return;
    if (QmtHoxaUtility::VectorPlugExportType(attribute) != 0)
        return;
    HFnDependencyNode constraintNode(constraint);
    bool found = false;
    const HPlug enabled = PlugNamed(constraintNode, "enableRestPosition", &found);
    bool enable = false;
    if (!found || !enabled.getValue(enable) || !enable)
        return;
    static const char* const kRestTranslate[3] = {"restTranslateX", "restTranslateY", "restTranslateZ"};
    static const char* const kRestRotate[3] = {"restRotateX", "restRotateY", "restRotateZ"};
    VQmtTypedProperty<qmtVectorTemplate3<double>>& property =
        type == eTranslation ? node->LclTranslation : node->LclRotation;
    // Starts from the current values, so an axis that is not connected, or has no rest attribute,
    // is written back unchanged.
    qmtVectorTemplate3<double> values = property.Get();
    for (unsigned int i = 0; i < 3; ++i) {
        if (!attribute.child(i).isConnected())
            continue;
        bool restFound = false;
        const HPlug rest =
            PlugNamed(constraintNode, (type == eTranslation ? kRestTranslate : kRestRotate)[i], &restFound);
        if (!restFound)
            continue;
        double value = PlugValue(rest);
        // The property holds degrees, so the conversion is made only when the host's internal
        // angle unit is radians: 0.7854 then becomes 45. With another unit the value is taken as
        // read.
        if (type == eRotation && HAngle::internalUnit() == HAngle::kRadians)
            value *= kRadiansToDegrees;
        values[i] = value;
    }
    property.Set(values, true);
}

void QmtHoxaExportConstraints::Finish(VQmtConstraint* constraint)
{
    // The test keeps a constraint from being connected to the root property a second time.
    VQmtProperty root = mScene->GetRootProperty();
    if (!root.IsConnectedSrcObject(constraint))
        root.ConnectSrcObject(constraint);
}

// --- Point, orient and scale ------------------------------------------------

void QmtHoxaExportConstraints::ExportPointConstraints()
{
    ForEachConstraintNode(HFn::kPointConstraint, [this](const HObject& object) {
        if (object.apiType() == HFn::kPoleVectorConstraint)
            return;
        HFnDependencyNode node(object);
        bool found = false;
        const HPlug output = PlugNamed(node, "constraintTranslate", &found);
        // Checked before Create, so a constraint that drives nothing leaves no object behind in
        // the scene.
        if (!found || !QmtHoxaUtility::IsVectorPlugConnected(output))
            return;
        VQmtConstraintPosition* constraint = VQmtConstraintPosition::Create(mScene, node.name().asChar());
        if (constraint == nullptr)
            return;
        const Constrained constrained = FindConstrained(output, eTranslation, true);
        constraint->SetAffectX(constrained.mAffect[0]);
        constraint->SetAffectY(constrained.mAffect[1]);
        constraint->SetAffectZ(constrained.mAffect[2]);
        // Without a matching scene node the constraint is still exported with its sources and
        // offset, just with no constrained object. The rest pose needs that node and is skipped
        // too.
        if (constrained.mNode != nullptr) {
            constraint->SetConstrainedObject(constrained.mNode);
            UpdateTransformWithRestPose(constrained.mNode, object, eTranslation);
        }
        ExportSources(constraint, node, [constraint](QmtHoxaNode* source, double weight) {
            constraint->AddConstraintSource(source, weight);
        });
        ExportPointOffset(constraint, node);
        constraint->SetWeight(100.0);
        constraint->SetActive(true);
        Finish(constraint);
    });
}

// The exported offset is the host offset times the polarity. A static polarity is used as a plain
// factor: offset 2 with polarity -1 gives -2, and a missing or unreadable polarity counts as 1. An
// animated polarity cannot be expressed as one scale, so both are evaluated over time and their
// product is keyed.
void QmtHoxaExportConstraints::ExportPointOffset(VQmtConstraint* constraint, const HFnDependencyNode& node)
{
    HPlug polarity;
    HPlug offset;
    const bool hasPolarity =
        static_cast<bool>(QmtHoxaUtility::FindHoxaPlug(node, polarity, eHoxaPlugConstraintOffsetPolarity));
    if (!QmtHoxaUtility::FindHoxaPlug(node, offset, eHoxaPlugOffset))
        return;
    const bool polarityAnimated = hasPolarity && QmtHoxaUtility::PlugExportType(polarity) != 0;
    if (!polarityAnimated) {
        SetOffset(constraint, offset, hasPolarity ? PlugValue(polarity, 1.0) : 1.0);
        return;
    }

    // An animated polarity: the offset is sampled as offset(t) x polarity(t).
    const bool offsetAnimated = QmtHoxaUtility::VectorPlugExportType(offset) != 0;
    // The curves are filled unscaled, because the multiplication happens sample by sample further
    // down.
    CurveHolder polarityCurve = NewCurve();
    CurveHolder offsets[3] = {NewCurve(), NewCurve(), NewCurve()};
    mBake->FillInFCurve(polarity, *polarityCurve);
    for (unsigned int i = 0; i < 3; ++i) {
        HPlug child = offset.child(i);
        // A static component keeps its value at every time.
        offsets[i]->SetValue(static_cast<float>(PlugValue(child)));
        if (offsetAnimated)
            mBake->FillInFCurve(child, *offsets[i]);
    }
    bool haveRange = false;
    VTime start;
    VTime end;
    // Extends the range to cover the keys of a curve; one without keys adds nothing. Polarity keys
    // from 0 to 2 s and offset keys from 1 to 3 s give a range of 0 to 3 s. The first curve with
    // keys sets the range outright, so the default times never enter it.
    auto widen = [&](VFCurve& curve) {
        if (curve.KeyGetCount() == 0)
            return;
        const VTime first = curve.KeyGetTime(0);
        const VTime last = curve.KeyGetTime(curve.KeyGetCount() - 1);
        start = haveRange ? std::min(start, first) : first;
        end = haveRange ? std::max(end, last) : last;
        haveRange = true;
    };
    widen(*polarityCurve);
    if (offsetAnimated) {
        for (auto& curve : offsets)
            widen(*curve);
    }
    if (!haveRange)
        return;

    const VTime period = Seconds(1.0 / QmtHoxaAnimation::SamplingRate());
    // A period that rounds to zero time units would keep the sampling loop from ever advancing.
    if (period.Get() <= 0)
        return;
    CurveHolder sampled[3] = {NewCurve(), NewCurve(), NewCurve()};
    const double span = (end - start).GetSecondDouble() / period.GetSecondDouble();
    // Written as a negated comparison so that a span that is not a number is refused along with
    // one that is too long.
    if (!(span < QmtHoxaAnimation::kMaxSamples))
        return;
    for (auto& curve : sampled) {
        // Room for the most samples the loop can take. A span of 30 periods gives 31 samples, at 0
        // to 30; a span of 30.5 gives 32, the last one at period 31, which is floor(30.5) + 2.
        curve->ResizeKeyBuffer(static_cast<int>(std::floor(span)) + 2);
        // Closed by KeyModifyEnd below. The early returns all come before this point, so no curve
        // is left open.
        curve->KeyModifyBegin();
    }
    // Up to the first sample at or after the last key.
    int index = 0;
    for (VTime t = start; t < end + period; t = t + period, ++index) {
        const float sign = polarityCurve->Evaluate(t);
        for (int i = 0; i < 3; ++i) {
            sampled[i]->KeySet(index, t, offsets[i]->Evaluate(t) * sign);
            sampled[i]->KeySetInterpolation(index, kVFCURVE_INTERPOLATION_CUBIC);
            sampled[i]->KeySetTangeantMode(index, kVFCURVE_TANGEANT_AUTO);
        }
    }
    // The edit is ended for each curve whether or not the property exists; only the copy depends
    // on it.
    const VQmtProperty property = constraint->FindProperty("Translation");
    for (int i = 0; i < 3; ++i) {
        sampled[i]->KeyModifyEnd();
        if (property.IsValid())
            CopyCurve(*sampled[i], property, kAxes[i]);
    }
}

void QmtHoxaExportConstraints::ExportOrientConstraints()
{
    ForEachConstraintNode(HFn::kOrientConstraint, [this](const HObject& object) {
        HFnDependencyNode node(object);
        HPlug output;
        if (!QmtHoxaUtility::FindHoxaPlug(node, output, eHoxaPlugConstraintRotate) ||
            !QmtHoxaUtility::IsVectorPlugConnected(output))
            return;
        VQmtConstraintRotation* constraint = VQmtConstraintRotation::Create(mScene, node.name().asChar());
        if (constraint == nullptr)
            return;
        const Constrained constrained = FindConstrained(output, eRotation, true);
        constraint->SetAffectX(constrained.mAffect[0]);
        constraint->SetAffectY(constrained.mAffect[1]);
        constraint->SetAffectZ(constrained.mAffect[2]);
        if (constrained.mNode != nullptr) {
            // Set before the rest pose is applied to the same node; the rest pose then touches its
            // local rotation only.
            constraint->SetConstrainedObject(constrained.mNode);
            UpdateTransformWithRestPose(constrained.mNode, object, eRotation);
        }
        ExportSources(constraint, node, [constraint](QmtHoxaNode* source, double weight) {
            constraint->AddConstraintSource(source, weight);
        });
        constraint->SetWeight(100.0);
        constraint->SetActive(true);
        HPlug offset;
        // The offset is converted to degrees here, and the factor reaches static values and curve
        // keys alike.
        if (QmtHoxaUtility::FindHoxaPlug(node, offset, eHoxaPlugOffset))
            SetOffset(constraint, offset, kRadiansToDegrees);
        Finish(constraint);
    });
}

void QmtHoxaExportConstraints::ExportScaleConstraints()
{
    ForEachConstraintNode(HFn::kScaleConstraint, [this](const HObject& object) {
        HFnDependencyNode node(object);
        bool found = false;
        const HPlug output = PlugNamed(node, "constraintScale", &found);
        if (!found || !QmtHoxaUtility::IsVectorPlugConnected(output))
            return;
        VQmtConstraintScale* constraint = VQmtConstraintScale::Create(mScene, node.name().asChar());
        if (constraint == nullptr)
            return;
        // The transformation type matters only when pair blends are followed, which is switched
        // off here, so eTranslation has no effect on the result.
        const Constrained constrained = FindConstrained(output, eTranslation, false);
        constraint->SetAffectX(constrained.mAffect[0]);
        constraint->SetAffectY(constrained.mAffect[1]);
        constraint->SetAffectZ(constrained.mAffect[2]);
        // No rest pose is applied, as UpdateTransformWithRestPose handles translation and rotation
        // only.
        if (constrained.mNode != nullptr)
            constraint->SetConstrainedObject(constrained.mNode);
        ExportSources(constraint, node, [constraint](QmtHoxaNode* source, double weight) {
            constraint->AddConstraintSource(source, weight);
        });
        constraint->SetWeight(100.0);
        constraint->SetActive(true);
        bool offsetFound = false;
        HPlug offset = PlugNamed(node, "offset", &offsetFound);
        // Scale offsets are plain factors with no unit, hence the scale of 1.
        if (offsetFound)
            SetOffset(constraint, offset, 1.0);
        Finish(constraint);
    });
}
