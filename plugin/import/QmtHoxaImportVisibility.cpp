// Per-node values beside the transform: visibility, the reach and pivot of
// character effectors, and the report of animated extra pivot nodes of old
// files.
#include "import/QmtHoxaImport.h"

#include "core/QmtHoxaNode.h"
#include "core/QmtHoxaSdkManager.h"

#include "animation/fcurve/VFCurve.h"
#include "animation/fcurve/VFCurveKey.h"
#include "animation/filters/VFCurveFilterConstantKeyReducer.h"
#include "api/HFnSmkEffector.h"
#include "base/diagnostics/VQmtUserNotification.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeWalk.h"

namespace {

// Values above this count as visible.
constexpr double kVisibleThreshold = 0.00001;
constexpr int kVisibilityCategory = 27;
constexpr int kPreRotationKeysCategory = 22;
constexpr int kPostRotationKeysCategory = 23;
// Reach values of the file are percentages; the host's are fractions.
constexpr double kReachPercent = 100.0;

VQmtUserNotification* NotificationOf(QmtHoxaSdkManager* manager)
{
    return manager ? manager->GetUserNotification() : nullptr;
}

// Animates one reach plug from the marker's reach property. A null or invalid property, a missing
// curve or a curve without keys ends the call early, and the plug keeps the static value set
// before.
void TransferReach(QmtHoxaImport& importer, HPlug& plug, VQmtProperty* property)
{
    VFCurve* curve = property && property->IsValid() ? property->GetVFCurve() : nullptr;
    if (!curve || curve->KeyGetCount() == 0)
        return;
    HFnAnimCurve hostCurve;
    HStatus status = hostCurve.setObject(plug);
    if (!status)
        hostCurve.create(plug, nullptr, &status);
    importer.SetHoxaCurve(hostCurve, *curve, kReachPercent, kReachPercent, &status);
}

bool CurveHasKeys(VFCurve* curve)
{
    return curve && curve->KeyGetCount() > 0;
}

} // namespace

// Turns the visibility channel into a pure on/off channel. The keys are rewritten in the node's
// own curve, not in a copy, so later readers of that curve see the stepped keys. Without a curve
// only the static value is set.
HStatus QmtHoxaImport::ImportAnimationVisibility(QmtHoxaNode& node)
{
    HPlug plug;
    const HStatus found = QmtHoxaUtility::FindPlug(node, plug, eHoxaPlugVisibility);
    if (!found)
        return found;
    if (VFCurve* curve = node.Visibility.GetVFCurve()) {
        bool reported = false;
        for (int i = 0; i < curve->KeyGetCount(); ++i) {
            const float value = curve->KeyGetValue(i);
            // Any value other than exactly 0 or 1 is reported: a key of 0.5 becomes 1, a key of
            // -0.5 becomes 0, and both set the flag. The test has to come before the key is
            // overwritten.
            if (value != 0.0f && value != 1.0f)
                reported = true;
            curve->KeySetValue(i, value > kVisibleThreshold ? 1.0f : 0.0f);
            curve->KeySetInterpolation(i, kVFCURVE_INTERPOLATION_CONSTANT);
            // Held until the next key: a former cubic key's mode bits would
            // otherwise read as holding the next key's value.
            curve->KeySetConstantMode(i, kVFCURVE_CONSTANT_STANDARD);
        }
        if (reported)
            if (VQmtUserNotification* notification = NotificationOf(mManager))
                notification->AddDetail(kVisibilityCategory, node.GetNameOnly());
        SetHoxaCurve(plug, *curve, HFnAnimCurve::kAnimCurveTU, 1.0, 1.0, nullptr);
    }
    plug.setValue(node.Visibility.Get() > kVisibleThreshold ? 1.0 : 0.0);
    return found;
}

// Sets the reach values and pivot of an IK effector. Any other node, or one without a DAG path,
// counts as success and is left alone.
HStatus QmtHoxaImport::ImportEffectorAnimation(QmtHoxaNode& node)
{
    VQmtMarker* marker = node.GetMarker();
    if (!marker || marker->GetType() != VQmtMarker::eIK_Effector || !node.GetDagPath())
        return HStatus(HStatus::kSuccess);

    // The reach defaults are percentages, divided once into fractions.
    const double translationReach = marker->GetDefaultIKReachTranslation() / kReachPercent;
    const double rotationReach = marker->GetDefaultIKReachRotation() / kReachPercent;
    const VQmtVector4 pivot = marker->GetIKPivot();

    HFnSmkEffector effector;
    effector.setObject(node.GetDagPath()->node());
    const HObject effectorNode = node.GetDagPath()->node();
    // The default and the curve must land on the same plug, so the plug that CharacterDrivenPlug
    // returns is kept and used for both.
    HPlug translationPlug = CharacterDrivenPlug(HPlug(effectorNode, effector.attribute(HString("reachTranslation"))));
    HPlug rotationPlug = CharacterDrivenPlug(HPlug(effectorNode, effector.attribute(HString("reachRotation"))));
    // Defaults go in before the curves: when TransferReach finds no keys it returns at once, and
    // this is the value that remains. A default of 50 in the file is 0.5 here.
    translationPlug.setValue(translationReach);
    rotationPlug.setValue(rotationReach);
    TransferReach(*this, translationPlug, marker->GetIKReachTranslation());
    TransferReach(*this, rotationPlug, marker->GetIKReachRotation());

    HPlug pivotOffset = effector.findPlug(HString("pivotOffset"));
    // Children 0 to 2 take the first three components of the pivot; the fourth is not used.
    for (unsigned int i = 0; i < 3; ++i)
        pivotOffset.child(i).setValue(pivot[static_cast<int>(i)]);
    return HStatus(HStatus::kSuccess);
}

void QmtHoxaImport::ValidatePreAndPostJoints(VQmtNode* root)
{
    // Every node of the hierarchy, parents first, without recursion.
    VQmtNodeWalk::PreOrder(root, [this](VQmtNode* node) { ValidateOwnPreAndPostJoints(node); });
}

// Reports keys on nodes whose names mark them as extra pivot nodes. "__Pre_" is tested first, so a
// name holding both marks is handled as a Pre node. A Pre node needs rotation that really changes,
// while a Post node is reported for any key at all.
void QmtHoxaImport::ValidateOwnPreAndPostJoints(VQmtNode* node)
{
    const VString name = node->GetNameWithoutNameSpacePrefix();
    const char* channels[3] = {"X", "Y", "Z"};
    const int takeNodes = node->GetTakeNodeCount();
    VQmtUserNotification* notification = NotificationOf(mManager);
    if (name.Find("__Pre_") >= 0) {
        for (int take = 0; take < takeNodes; ++take) {
            VFCurve* rotation[3];
            bool any = false;
            for (int c = 0; c < 3; ++c) {
                rotation[c] = node->LclRotation.GetVFCurve(channels[c]);
                any = any || CurveHasKeys(rotation[c]);
            }
            if (!any)
                continue;
            VFCurve copies[3];
            VFCurveFilterConstantKeyReducer reducer;
            // Keeping the first and last key would leave two keys on a flat curve and make it pass
            // the count below as animated.
            reducer.SetKeepFirstAndLastKeys(false);
            bool animated = false;
            for (int c = 0; c < 3; ++c) {
                // A channel without a curve leaves its copy empty, which counts as not animated.
                // The reducer works on copies so that the file's own curves keep all their keys.
                if (rotation[c])
                    copies[c].CopyFrom(*rotation[c], true);
                reducer.Apply(copies[c]);
            }
            for (int c = 0; c < 3 && !animated; ++c)
                animated = copies[c].KeyGetCount() >= 2;
            if (animated && notification)
                notification->AddDetail(kPreRotationKeysCategory,
                                        VString("KeyFrames found in the rotation channel for node: ") + name +
                                            " , \\n Keyframing rotation in a PreRotation node can lead to undefined "
                                            "behavior.");
        }
    } else if (name.Find("__Post_") >= 0) {
        for (int take = 0; take < takeNodes; ++take) {
            bool any = false;
            // A single key on translation, rotation or scaling is enough here; no reduction is
            // made, so even a flat curve is reported.
            for (int c = 0; c < 3; ++c)
                any = any || CurveHasKeys(node->LclTranslation.GetVFCurve(channels[c])) ||
                      CurveHasKeys(node->LclRotation.GetVFCurve(channels[c])) ||
                      CurveHasKeys(node->LclScaling.GetVFCurve(channels[c]));
            if (any && notification)
                notification->AddDetail(kPostRotationKeysCategory,
                                        VString("KeyFrames found in an animation channel for node: ") + name +
                                            " , \\n Keyframing animation in a PostRotation node can lead to "
                                            "undefined behavior.");
        }
    }
}
