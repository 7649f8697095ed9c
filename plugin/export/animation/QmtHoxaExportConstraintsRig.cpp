// Parent and aim constraints and IK handles.

#include "export/animation/QmtHoxaExportConstraints.h"

#include "animation/fcurve/VFCurve.h"
#include "api/HCommandResult.h"
#include "core/QmtHoxaHxl.h"
#include "api/HDagPath.h"
#include "api/HFnIkHandle.h"
#include "api/HGlobal.h"
#include "api/HPlugArray.h"
#include "api/HStringArray.h"
#include "convert/QmtHoxaUtility.h"
#include "core/QmtHoxaNode.h"
#include "export/animation/QmtHoxaExportBake.h"
#include "scene/constraints/VQmtConstraintAim.h"
#include "scene/constraints/VQmtConstraintParent.h"
#include "scene/constraints/VQmtConstraintSingleChainIK.h"
#include "scene/graph/VQmtScene.h"

namespace {

// Host angles are in radians and the library's in degrees, so rotation offsets and the IK twist
// are multiplied by this on their way out, whether they go as curves or as static values.
const double kRadiansToDegrees = 57.29577951308232;

// Reads a plug as a double; the result starts at zero so that it is defined even when the read
// stores nothing.
double Value(const HPlug& plug)
{
    double value = 0.0;
    plug.getValue(value);
    return value;
}

// Needs a compound with at least three children. The scale touches X, Y and Z only, and the fourth
// component stays 1: (0, 1.5708, 0) with kRadiansToDegrees gives about (0, 90, 0, 1).
VQmtVector4 Vector(const HPlug& compound, double scale)
{
    return VQmtVector4(Value(compound.child(0)) * scale, Value(compound.child(1)) * scale,
                       Value(compound.child(2)) * scale, 1.0);
}

} // namespace

// --- Parent -----------------------------------------------------------------

void QmtHoxaExportConstraints::ExportParentConstraints()
{
    ForEachConstraintNode(HFn::kParentConstraint, [this](const HObject& object) {
        HFnDependencyNode node(object);
        HPlug rotate;
        HPlug translate;
        bool rotateFound = false;
        bool translateFound = false;
        // A return inside the lambda skips this host node only. The test comes before Create, so a
        // constraint that drives nothing leaves no empty object in the scene.
        if (!FindRotateAndTranslate(node, rotate, rotateFound, translate, translateFound))
            return;
        VQmtConstraintParent* constraint = VQmtConstraintParent::Create(mScene, node.name().asChar());
        if (constraint == nullptr)
            return;

        // A default Constrained has no node and three false axes, so an output that does not exist
        // leaves its axes unaffected without a separate branch.
        Constrained translation;
        if (translateFound)
            translation = FindConstrained(translate, eTranslation, true);
        constraint->SetAffectTranslationX(translation.mAffect[0]);
        constraint->SetAffectTranslationY(translation.mAffect[1]);
        constraint->SetAffectTranslationZ(translation.mAffect[2]);
        Constrained rotation;
        // The last argument turns off the search through the child plugs of the rotation output
        // once translation has found its node; the compound itself is still searched.
        if (rotateFound)
            rotation = FindConstrained(rotate, eRotation, true, !translation.mFound);
        constraint->SetAffectRotationX(rotation.mAffect[0]);
        constraint->SetAffectRotationY(rotation.mAffect[1]);
        constraint->SetAffectRotationZ(rotation.mAffect[2]);
        // The translation result decides the constrained object, and the rotation result counts
        // only when translation found nothing. With neither, the constraint is still written with
        // its sources but without a constrained object.
        QmtHoxaNode* child = translation.mFound ? translation.mNode : rotation.mNode;
        if (child != nullptr) {
            constraint->SetConstrainedObject(child);
            // Both kinds of rest pose are applied to the same child, whichever of the two outputs
            // led to it.
            UpdateTransformWithRestPose(child, object, eTranslation);
            UpdateTransformWithRestPose(child, object, eRotation);
        }

        // ExportSources calls the first lambda to add a source with its weight, and the second
        // with the target element itself, because a parent constraint keeps a separate pair of
        // offsets for each target.
        ExportSources(
            constraint, node,
            [constraint](QmtHoxaNode* source, double weight) { constraint->AddConstraintSource(source, weight); },
            [this, constraint](const HPlug& element, QmtHoxaNode* parent) {
                HPlug offset;
                // An animated offset goes as curves into the property named after the source, and
                // a static one through the setter. When the property is not valid, the animated
                // offset is dropped and not replaced by its current value.
                if (QmtHoxaUtility::GetChildPlugWithNameValidation(element, 0, "tot", offset)) {
                    if (QmtHoxaUtility::VectorPlugExportType(offset) != 0) {
                        const VQmtProperty property = constraint->FindProperty(MakePropertyName(*parent, ".Offset T"));
                        if (property.IsValid())
                            CopyVectorCurves(offset, property, 1.0);
                    } else {
                        constraint->SetTranslationOffset(parent, Vector(offset, 1.0));
                    }
                }
                // Same split as for translation, but both branches convert to degrees: a static
                // offset of 0.5236 on X is written as about 30. The plug variable is reused, so
                // this lookup has to follow the use of the translation offset.
                if (QmtHoxaUtility::GetChildPlugWithNameValidation(element, 0, "tor", offset)) {
                    if (QmtHoxaUtility::VectorPlugExportType(offset) != 0) {
                        const VQmtProperty property = constraint->FindProperty(MakePropertyName(*parent, ".Offset R"));
                        if (property.IsValid())
                            CopyVectorCurves(offset, property, kRadiansToDegrees);
                    } else {
                        constraint->SetRotationOffset(parent, Vector(offset, kRadiansToDegrees));
                    }
                }
            });
        // This is the weight of the constraint as a whole, in percent; the weights of the sources
        // were given to AddConstraintSource above.
        constraint->SetWeight(100.0);
        constraint->SetActive(true);
        Finish(constraint);
    });
}

// --- Aim --------------------------------------------------------------------

void QmtHoxaExportConstraints::ExportVector(const HFnDependencyNode& node, const char* const names[4],
                                            const VQmtVector4& fallback, VQmtProperty property,
                                            const std::function<void(const VQmtVector4&)>& set)
{
    // names[0] is the compound and names[3] its last child; the two middle names are not read
    // here. Both of these plugs must exist, otherwise the fallback is set and nothing else is
    // tried.
    bool compoundFound = false;
    bool lastFound = false;
    const HPlug compound = PlugNamed(node, names[0], &compoundFound);
    // Only the found flag matters, so the returned plug is ignored.
    PlugNamed(node, names[3], &lastFound);
    if (!compoundFound || !lastFound) {
        set(fallback);
        return;
    }
    // For an animated vector, set is not called: the curves go straight into the property, and the
    // static value remains what the constraint already had.
    if (QmtHoxaUtility::VectorPlugExportType(compound) != 0) {
        if (property.IsValid())
            CopyVectorCurves(compound, property, 1.0);
        return;
    }
    set(Vector(compound, 1.0));
}

// Each host node becomes one library constraint, filled in this order: constrained object,
// sources, up type and vectors, world-up object, weight and offset. The world-up object may be set
// twice, and the later answer wins, so those two steps must keep their order.
void QmtHoxaExportConstraints::ExportAimConstraints()
{
    ForEachConstraintNode(HFn::kAimConstraint, [this](const HObject& object) {
        // Nodes whose exact type is kLookAt are left out, although the walk is over aim
        // constraints.
        if (object.apiType() == HFn::kLookAt)
            return;
        HFnDependencyNode node(object);
        HPlug rotate;
        HPlug translate;
        bool rotateFound = false;
        bool translateFound = false;
        if (!FindRotateAndTranslate(node, rotate, rotateFound, translate, translateFound))
            return;
        VQmtConstraintAim* constraint = VQmtConstraintAim::Create(mScene, node.name().asChar());
        if (constraint == nullptr)
            return;
        // The name goes into a script command below, where a name shared by several nodes would be
        // ambiguous. A node without a unique name is therefore given by its full DAG path, or by
        // its short name when no path can be had.
        HString commandName = node.name();
        if (!node.hasUniqueName()) {
            HDagPath path;
            if (HDagPath::getAPathTo(object, path))
                commandName = path.fullPathName();
        }

        if (rotateFound) {
            const Constrained constrained = FindConstrained(rotate, eRotation, true);
            constraint->AffectX.Set(constrained.mAffect[0]);
            constraint->AffectY.Set(constrained.mAffect[1]);
            constraint->AffectZ.Set(constrained.mAffect[2]);
            if (constrained.mNode != nullptr) {
                constraint->SetConstrainedObject(constrained.mNode);
                UpdateTransformWithRestPose(constrained.mNode, object, eRotation);
            }
        } else {
            // Reached when only the translation output drives something. The constraint is still
            // exported, but with every rotation axis switched off and no constrained object.
            constraint->AffectX.Set(false);
            constraint->AffectY.Set(false);
            constraint->AffectZ.Set(false);
        }
        // No element visitor is passed, unlike for parent constraints: the aim offset belongs to
        // the whole constraint and is written once near the end.
        ExportSources(constraint, node, [constraint](QmtHoxaNode* source, double weight) {
            constraint->AddConstraintSource(source, weight);
        });

        bool typeFound = false;
        const HPlug upType = PlugNamed(node, "worldUpType", &typeFound);
        // The host's number is cast directly to the library's enumeration, so it must lie between
        // 0 and 4. A missing attribute or a value outside that range, such as 7, becomes 3.
        int type = 3;
        if (typeFound)
            upType.getValue(type);
        if (type < 0 || type > 4)
            type = 3;
        constraint->SetWorldUpType(static_cast<VQmtConstraintAim::EAimConstraintWoldUpType>(type));

        static const char* const kWorldUp[4] = {"worldUpVector", "worldUpVectorX", "worldUpVectorY", "worldUpVectorZ"};
        static const char* const kUp[4] = {"upVector", "upVectorX", "upVectorY", "upVectorZ"};
        static const char* const kAim[4] = {"aimVector", "aimVectorX", "aimVectorY", "aimVectorZ"};
        ExportVector(node, kWorldUp, VQmtVector4(0, 1, 0, 1), constraint->FindProperty("WorldUpVector"),
                     [constraint](const VQmtVector4& v) { constraint->SetWorldUpVector(v); });

        bool objectFound = false;
        const HPlug upObject = PlugNamed(node, "worldUpObject", &objectFound);
        HObject upNode;
        // Needs all three: the attribute, a readable value and an object that is not null.
        // Otherwise the world-up object is not touched here.
        if (objectFound && upObject.getValue(upNode) && !upNode.isNull())
            constraint->SetWorldUpObject(NodeOf(upNode));

        ExportVector(node, kUp, VQmtVector4(0, 1, 0, 1), constraint->FindProperty("UpVector"),
                     [constraint](const VQmtVector4& v) { constraint->SetUpVector(v); });
        ExportVector(node, kAim, VQmtVector4(1, 0, 0, 1), constraint->FindProperty("AimVector"),
                     [constraint](const VQmtVector4& v) { constraint->SetAimVector(v); });

        // The host's own answer for the world-up object replaces the above.
        HCommandResult result;
        HStringArray answer;
        // The answer serves only as a test that the host has a world-up object. The object itself
        // is taken from the first plug that feeds worldUpMatrix, which avoids looking a node up by
        // the returned name.
        if (HGlobal::executeCommand(HString("aimConstraint -query -worldUpObject ") + QmtHoxaHxl::Quote(commandName),
                                    result, false, false) &&
            result.getResult(answer) && answer.length() > 0) {
            bool matrixFound = false;
            const HPlug matrix = PlugNamed(node, "worldUpMatrix", &matrixFound);
            HPlugArray drivers;
            if (matrixFound && matrix.connectedTo(drivers, true, false) && drivers.length() > 0)
                constraint->SetWorldUpObject(NodeOf(drivers[0].node()));
        }

        constraint->SetWeight(100.0);
        constraint->Active.Set(true);
        HPlug offset;
        if (QmtHoxaUtility::FindHoxaPlug(node, offset, eHoxaPlugOffset))
            SetOffset(constraint, offset, kRadiansToDegrees);
        Finish(constraint);
    });
}

// --- IK handles -------------------------------------------------------------

bool QmtHoxaExportConstraints::FindPoleVectorConstraintNode(HFnDependencyNode& ikHandle,
                                                            HFnDependencyNode& poleVectorConstraint)
{
    // The connection may sit on the compound or on a single axis, so the compound is tried first
    // and then X, Y and Z; the first driver ends the search. True means only that something drives
    // the pole vector, which is why the callers go on to look for a target plug on the node found.
    // On false, poleVectorConstraint is left as it was.
    for (const char* name : {"poleVector", "poleVectorX", "poleVectorY", "poleVectorZ"}) {
        bool found = false;
        const HPlug plug = PlugNamed(ikHandle, name, &found);
        HPlug driver;
        if (found && QmtHoxaUtility::FindConstrainedPlug(plug, driver, true, false)) {
            poleVectorConstraint.setObject(driver.node());
            return true;
        }
    }
    return false;
}

// Handles without a start joint are skipped here just as in ExportIkHandleConstraints, so nothing
// is queued for a handle that will not be exported.
void QmtHoxaExportConstraints::CheckForBakedIkHandleConstraints()
{
    ForEachConstraintNode(HFn::kIkHandle, [this](const HObject& object) {
        HFnIkHandle handle(object);
        HDagPath start;
        if (!handle.getStartJoint(start))
            return;
        HFnDependencyNode poleVector;
        HPlug targets;
        // One pole vector constraint can drive several handles, and would be met again at each of
        // them; the unique variant keeps its weights from being queued repeatedly.
        if (FindPoleVectorConstraintNode(handle, poleVector) &&
            QmtHoxaUtility::FindHoxaPlug(poleVector, targets, eHoxaPlugTarget))
            QueueUniqueTargetWeightsForBake(targets);
        for (eHoxaPlugId id :
             {eHoxaPlugTwist, eHoxaPlugIkBlend, eHoxaPlugPoleVectorX, eHoxaPlugPoleVectorY, eHoxaPlugPoleVectorZ})
            mBake->QueueNodePlugIfBaked(handle, id);
    });
}

// Builds the joint chain first, then solver, pole vector targets, twist, blend and pole vector.
// The check for animated joints comes last because it reads the first and end joints back from the
// constraint.
void QmtHoxaExportConstraints::ExportIkHandleConstraints()
{
    ForEachConstraintNode(HFn::kIkHandle, [this](const HObject& object) {
        HFnIkHandle handle(object);
        HDagPath start;
        if (!handle.getStartJoint(start))
            return;
        VQmtConstraintSingleChainIK* constraint = VQmtConstraintSingleChainIK::Create(mScene, handle.name().asChar());
        if (constraint == nullptr)
            return;
        HDagPath handlePath;
        handle.getPath(handlePath);

        if (QmtHoxaNode* first = GetQmtNodeFromDagPath(mRootNode, start))
            constraint->SetFirstJointObject(first);

        HDagPath effector;
        if (handle.getEffector(effector)) {
            HFnDependencyNode effectorNode(effector.node());
            HPlug driver;
            bool driven = false;
            // The node that drives the effector's translation is taken as the end joint, with the
            // compound tried before the single axes. If it has no exported node, the end joint
            // stays unset and the joint walk at the end does nothing.
            for (const char* name : {"translate", "translateX", "translateY", "translateZ"}) {
                bool found = false;
                const HPlug plug = PlugNamed(effectorNode, name, &found);
                if (found && QmtHoxaUtility::FindConstrainedPlug(plug, driver, true, false)) {
                    driven = true;
                    break;
                }
            }
            if (driven) {
                if (QmtHoxaNode* end = NodeOf(driver.node()))
                    constraint->SetEndJointObject(end);
            }
        }

        HPlug goal;
        bool translateFound = false;
        const HPlug translate = PlugNamed(handle, "translate", &translateFound);
        QmtHoxaNode* effectorNode = nullptr;
        // When something drives the handle's translation, the driver's node becomes the effector
        // object; otherwise it is the handle's own node.
        if (translateFound && QmtHoxaUtility::FindConstrainedPlug(translate, goal, true, false))
            effectorNode = NodeOf(goal.node());
        else
            effectorNode = GetQmtNodeFromDagPath(mRootNode, handlePath);
        constraint->SetEffectorObject(effectorNode);

        const HFn::Type solver = handle.solver().apiType();
        // Only kIkSCsolver maps to 1; any other solver type maps to 0.
        constraint->SetSolverType(
            static_cast<VQmtConstraintSingleChainIK::ESolverType>(solver == HFn::kIkSCsolver ? 1 : 0));

        int poleVectorType = 0;
        HFnDependencyNode poleVector;
        HPlug targets;
        if (FindPoleVectorConstraintNode(handle, poleVector) &&
            QmtHoxaUtility::FindHoxaPlug(poleVector, targets, eHoxaPlugTarget)) {
            // Sparse target lists: the elements that exist, by their own indices.
            const unsigned int count = targets.numElements();
            // One existing element is enough for type 1, even if no target below turns out to have
            // a node in the export.
            if (count > 0)
                poleVectorType = 1;
            for (unsigned int i = 0; i < count; ++i) {
                const HPlug element = targets.elementByPhysicalIndex(i);
                HPlug translation;
                const bool hasTranslation =
                    QmtHoxaUtility::GetChildPlugWithNameValidation(element, 0, "tt", translation);
                HPlug connected;
                bool found = hasTranslation && QmtHoxaUtility::FindConstrainedPlug(translation, connected, true, true);
                // Used when the compound has no connection of its own. Each axis is looked up
                // directly under the element and then under "tt", and the loop stops at the first
                // axis that is connected.
                for (const char* name : {"ttx", "tty", "ttz"}) {
                    if (found)
                        break;
                    HPlug axis;
                    if (QmtHoxaUtility::GetChildPlugWithNameValidation(element, 0, name, axis) ||
                        (hasTranslation && QmtHoxaUtility::GetChildPlugWithNameValidation(translation, 0, name, axis)))
                        found = QmtHoxaUtility::FindConstrainedPlug(axis, connected, true, true);
                }
                if (!found)
                    continue;
                QmtHoxaNode* target = NodeOf(connected.node());
                if (target == nullptr)
                    continue;
                // The weight in percent, as the other constraints write
                // their sources' weights and as the import reads them.
                HPlug targetWeight;
                double weight = 100.0;
                CurveHolder curve = NewCurve();
                const bool animated = QmtHoxaUtility::GetChildPlugWithNameValidation(element, 0, "tw", targetWeight) &&
                                      SetTargetWeight(targetWeight, *curve, weight);
                constraint->AddPoleVectorObject(target, weight);
                if (animated) {
                    const VQmtProperty property = constraint->FindProperty(MakePropertyName(*target, ".Weight"));
                    if (property.IsValid())
                        CopyCurve(*curve, property, nullptr);
                }
            }
        }

        HPlug twist;
        // Three cases: no plug gives zero, an animated one gives a curve, a static one a value.
        // Curve and value are both in degrees, so a twist of 1.5708 is written as about 90.
        if (!QmtHoxaUtility::FindHoxaPlug(handle, twist, eHoxaPlugTwist)) {
            constraint->SetTwist(0.0);
        } else if (QmtHoxaUtility::PlugExportType(twist) != 0) {
            CurveHolder curve = NewCurve();
            mBake->FillInScaledFCurve(twist, *curve, kRadiansToDegrees);
            CopyCurve(*curve, constraint->Twist, nullptr);
        } else {
            constraint->SetTwist(kRadiansToDegrees * Value(twist));
        }

        HPlug blend;
        // The host's blend is a fraction and the library's weight a percentage: a static 0.5 is
        // written as 50. A handle without the attribute counts as fully on.
        if (!QmtHoxaUtility::FindPlug(handlePath, blend, "ikBlend")) {
            constraint->SetWeight(100.0);
        } else if (QmtHoxaUtility::PlugExportType(blend) != 0) {
            CurveHolder curve = NewCurve();
            mBake->FillInScaledFCurve(blend, *curve, 100.0);
            CopyCurve(*curve, constraint->Weight, nullptr);
        } else {
            constraint->SetWeight(100.0 * Value(blend));
        }

        HPlug pole;
        if (QmtHoxaUtility::FindPlug(handlePath, pole, eHoxaPlugPoleVector)) {
            if (QmtHoxaUtility::VectorPlugExportType(pole) != 0)
                CopyVectorCurves(pole, constraint->PoleVector, 1.0);
            else
                constraint->SetPoleVector(Vector(pole, 1.0));
        }
        constraint->SetPoleVectorType(static_cast<VQmtConstraintSingleChainIK::EPoleVectorType>(poleVectorType));
        constraint->SetActive(true);

        // Translation or scaling animation between the end joint and the
        // first joint asks the reader to evaluate them.
        VQmtObject* firstJoint = constraint->GetFirstJointObject();
        // Climbs from the end joint through its parents, checking the end joint but not the first
        // joint. It also stops at a parent that is not a QmtHoxaNode, so it ends even when the
        // first joint is unset or not an ancestor.
        for (auto* joint = dynamic_cast<QmtHoxaNode*>(constraint->GetEndJointObject());
             joint != nullptr && joint != firstJoint; joint = dynamic_cast<QmtHoxaNode*>(joint->GetParent())) {
            const HDagPath* path = joint->GetDagPath();
            // Continue still moves on to the parent, so a node without a path is passed over and
            // does not end the walk.
            if (path == nullptr)
                continue;
            HPlug translation;
            HPlug scale;
            if ((QmtHoxaUtility::FindPlug(*path, translation, "translate") &&
                 QmtHoxaUtility::VectorPlugExportType(translation) != 0) ||
                (QmtHoxaUtility::FindPlug(*path, scale, "scale") && QmtHoxaUtility::VectorPlugExportType(scale) != 0)) {
                // A single animated joint settles the question, so the rest of the chain need not
                // be examined.
                constraint->SetEvalTS(static_cast<VQmtConstraintSingleChainIK::EEvalTS>(1));
                break;
            }
        }
        Finish(constraint);
    });
}
