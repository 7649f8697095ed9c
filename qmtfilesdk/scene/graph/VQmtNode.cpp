/*
 * Implements the scene node: its properties, its place in the hierarchy, its attributes and
 * materials, its aim targets, its character links, and its copying and destruction. Parent,
 * children, attributes and materials are not kept in member lists but are connections of the root
 * property, where children are node sources and the parent is the first node destination. State
 * that is no property sits in mState, and the transform record with its caches in mInternal; the
 * constructor allocates both and Destruct releases them, so methods that use them need a node not
 * yet destructed. Walks over whole hierarchies go through VQmtNodeWalk, so that depth costs heap
 * and not stack.
 */
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtPose.h"

#include "object/VQmtSdkManager.h"
#include "base/core/QmtSdkMemory.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtCameraSwitcher.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/attributes/VQmtNodeLimits.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/attributes/VQmtOpticalReference.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/characters/VQmtCharacter.h"
#include "scene/characters/VQmtControlSet.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/geometry/VQmtNurbsCurve.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/geometry/VQmtPatch.h"
#include "scene/geometry/VQmtTrimNurbsSurface.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "scene/graph/VQmtNodeWalk.h"
#include "scene/graph/VQmtNode_internal.h"
#include "scene/shading/VQmtSurfaceMaterial.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <unordered_set>
#include <vector>

namespace {

// mError receives this table with eErrorCount as its length, so the order has to follow the node's
// error enum. The two empty texts hold their places so that the later ones keep their positions.
const char* const sNodeErrors[VQmtNode::eErrorCount] = {
    "Take node error",
    "Node name clash",
    "Material name clash",
    "Texture name clash",
    "Child refused: it is the node itself or one of its ancestors",
    "",
    "",
    "Index out of range",
    "Attribute not connected",
};

// The position of a text is the number stored in the RotationOrder property, whose default 0 is
// "Euler XYZ"; reordering would change the meaning of stored values.
const char* const sRotationOrderValues[] = {"Euler XYZ", "Euler XZY", "Euler YZX",  "Euler YXZ",
                                            "Euler ZXY", "Euler ZYX", "Spheric XYZ"};
// SetTransformationInheritType stores its enum as a plain number in InheritType, so these texts
// have to stand in the order of that enum.
const char* const sInheritTypeValues[] = {"RrSs", "RSrs", "Rrs"};

typedef qmtVectorTemplate3<double> Double3;

const Double3 sZero3(0.0, 0.0, 0.0);
const Double3 sOne3(1.0, 1.0, 1.0);

// Whether the attribute is still a source of a node other than `except`.
bool UsedByAnotherNode(VQmtNodeAttribute* attribute, const VQmtNode* except)
{
    // The nodes that carry an attribute are node destinations of its root property. With
    // destinations A and B and `except` A the answer is true, with A alone it is false.
    const VQmtProperty& root = attribute->GetRootProperty();
    const int count = root.GetDstObjectCount(VQmtNode::ClassId);
    for (int i = 0; i < count; ++i) {
        if (root.GetDstObject(VQmtNode::ClassId, i) != except) {
            return true;
        }
    }
    return false;
}

} // namespace

// The node's own state beside its transform record.
struct VQmtNode::NodeState
{
    // One use of this node by a character. All four fields together identify a link in
    // FindCharacterLink, and Destruct hands them back to the character. The character is not
    // owned.
    struct CharacterLink
    {
        VQmtCharacter* mCharacter;
        int mType;
        int mNodeId;
        int mSubId;
    };

    VQmtVector4 mPostTargetRotation;
    VQmtVector4 mTargetUpVector;
    // Holds just until Construct, which puts eLightShading in its place.
    EShadingMode mShadingMode = eHardShading;
    bool mMultiLayer = false;
    EMultiTakeMode mMultiTakeMode = eMultiTake;
    // The list holds pointers to strings owned by this state; clearing the array alone would not
    // free them.
    VArrayTemplate<VString*> mChildNames;
    VArrayTemplate<CharacterLink> mCharacterLinks;

    ~NodeState()
    {
        for (int i = 0; i < mChildNames.GetCount(); ++i) {
            delete mChildNames[i];
        }
        mChildNames.Clear();
        mCharacterLinks.Clear();
    }
};

QMT_OBJECT_IMPLEMENT(VQmtNode)

// ---- Construction and destruction --------------------------------------------------

VQmtNode::VQmtNode(VQmtSdkManager& manager, const char* name)
    : VQmtTakeNodeContainer(manager, name, &mError), mCullingType(eCullingOff), mInheritTypeFromOldFile(false),
      mError(sNodeErrors, eErrorCount), mInternal(new VQmtNode_internal(*this)), mState(nullptr)
{
    // A constructor that throws runs no destructor: the transform state is
    // given back when memory runs out for the private state.
    try {
        mState = new NodeState;
    } catch (...) {
        delete mInternal;
        throw;
    }
}

VQmtNode::~VQmtNode()
{
    // Destruct releases the private state; a node deleted without it (never
    // constructed through the registry) still frees it here.
    delete mState;
    // After Destruct both pointers are null, and deleting null does nothing, so nothing is freed
    // twice.
    delete mInternal;
}

void VQmtNode::Construct(const VQmtObject* from)
{
    // A source that is null or not a node gives null here, and the node is then built as one
    // without a source.
    Construct(dynamic_cast<const VQmtNode*>(from));
}

// The base is constructed first, and the validity tests pass over a property that does not exist
// by then. Pivots, visibility and Show get their defaults here just for a node without a source;
// for a clone the values come from DeepCopy, which Clone calls afterwards.
void VQmtNode::Construct(const VQmtNode* from)
{
    VQmtTakeNodeContainer::Construct(static_cast<const VQmtTakeNodeContainer*>(from));
    if (from == nullptr) {
        Reset();
        if (Visibility.IsValid()) {
            Visibility.Set(1.0);
        }
        if (Show.IsValid()) {
            Show.Set(true);
        }
    }
    // Applies with and without a source; a clone gets its source's mode later in DeepCopy.
    mState->mShadingMode = eLightShading;
}

void VQmtNode::DestroyDescendantsWithoutMemory(bool dependents)
{
    // A node with no child left, found by going down from this node each
    // time, goes first: nothing is allocated and nothing recurses (slower
    // than the list, in proportion to the depth, which only a process out
    // of memory pays).
    for (;;) {
        // Each round starts at this node again and follows the first child not yet being destroyed
        // until a node has none. With A over B over C, the first round destroys C, the second B,
        // and the third stays at A and returns.
        VQmtNode* leaf = this;
        for (VQmtNode* next = leaf; next != nullptr;) {
            leaf = next;
            next = nullptr;
            for (int i = 0; i < leaf->GetChildCount() && next == nullptr; ++i) {
                VQmtNode* child = leaf->GetChild(i);
                // A child already marked is passed over: its destruction is under way and must not
                // begin a second time, and picking it again could keep the outer loop from ending.
                if (child != nullptr && !child->IsDestructing())
                    next = child;
            }
        }
        if (leaf == this)
            return;
        leaf->Destroy(true, dependents);
    }
}

// The order of the steps counts. The nodes below go first, then the character links and pose
// entries that name this node, then the base class, and the private state last, because the link
// step still reads it.
void VQmtNode::Destruct(bool recursive, bool dependents)
{
    // Marked before anything else, so that a walk that comes back here through a cycle, or one
    // begun by a nested destruction, passes this node over.
    MarkDestructing();
    if (recursive) {
        // The nodes below go first, each after the nodes below it, so that
        // each destruction finds no child left to destroy with it: a
        // hierarchy as deep as a file makes needs no more stack than a
        // flat one (the children would otherwise go recursively, a level
        // of the stack a node). A node already being destroyed (a cycle)
        // is left to the destruction that began it. Short of memory for
        // the list, they go one leaf at a time: destroying never throws.
        std::vector<VQmtNode*> below;
        try {
            // Each node once, also one under two parents; one passed over
            // is left at once, before the walk goes on.
            std::unordered_set<VQmtNode*> met;
            // Carries the verdict from the entering callback to the leaving one, which is called
            // for a passed-over node too and must not list it.
            bool passedOver = false;
            VQmtNodeWalk::DepthFirst(
                this,
                [&](VQmtNode* node) {
                    // This node is exempt from the test because it is already marked; otherwise
                    // the walk would stop at its root. A failed insert means that the node was
                    // reached before by another parent.
                    passedOver = node != this && (node->IsDestructing() || !met.insert(node).second);
                    return !passedOver;
                },
                [&](VQmtNode* node) {
                    // Listing on leaving puts children before their parents: for A with children B
                    // and D, and C below B, the list is C, B, D. A itself stays out, as it is the
                    // node being destroyed.
                    if (!passedOver && node != this)
                        below.push_back(node);
                    passedOver = false;
                });
        } catch (const std::bad_alloc&) {
            // The list may be incomplete at this point, and no node in it has been destroyed yet,
            // so it is dropped and the other method starts from an untouched hierarchy.
            below.clear();
            DestroyDescendantsWithoutMemory(dependents);
        }
        // When a node's turn comes, the nodes listed below it are gone, so its own Destruct has
        // nothing to walk and the calls do not nest by depth.
        for (VQmtNode* node : below)
            node->Destroy(true, dependents);
    }

    // A second call finds the state already released and skips the links.
    if (mState != nullptr) {
        for (int i = 0; i < mState->mCharacterLinks.GetCount(); ++i) {
            // Taken by value, so that the arguments do not depend on the list while the character
            // is being called.
            const NodeState::CharacterLink link = mState->mCharacterLinks[i];
            if (link.mCharacter != nullptr) {
                link.mCharacter->ClearLinkedNode(this, link.mType, link.mNodeId, link.mSubId);
            }
        }
        mState->mCharacterLinks.Clear();
    }

    // No pose may keep an entry for a node that is going away. The poses
    // are found through the scenes; a search that ran out of memory (a
    // throw, or a pose left out of the list) gives way to a look at every
    // object of the manager, which allocates nothing, so that destroying a
    // node, also while a throw unwinds, never leaves a pose naming it.
    if (VQmtSdkManager* manager = GetQmtSdkManager()) {
        // Running out of memory need not show as a throw, so the counter of failed allocations is
        // compared before and after the search.
        const unsigned long failuresBefore = QmtSdkAllocationFailures();
        bool searched = false;
        try {
            VArrayTemplate<VQmtPose*> poses;
            VArrayTemplate<int> indexes;
            VQmtPose::GetPosesContaining(*manager, this, poses, indexes);
            // The search counts as complete just when no allocation failed meanwhile; the poses it
            // did find are handled in either case.
            searched = QmtSdkAllocationFailures() == failuresBefore;
            for (int i = 0; i < poses.GetCount(); ++i) {
                // The place is looked up afresh instead of being taken from `indexes`, because an
                // earlier removal from the same pose may have made the noted index stale.
                const int index = poses[i]->Find(this);
                if (index >= 0) {
                    poses[i]->Remove(index);
                }
            }
        } catch (const std::bad_alloc&) {
            searched = false;
        }
        // With a complete search the first test of `searched` ends this loop at once. Otherwise it
        // looks at each object of the manager, poses already handled included, which does no harm
        // as Find then gives -1.
        for (int i = 0; !searched && i < manager->GetObjectCount(); ++i) {
            VQmtPose* pose = dynamic_cast<VQmtPose*>(manager->GetObject(i));
            // An object that is no pose starts at -1 and skips the loop. For a pose the search is
            // repeated after each removal, so that several entries for this node all go.
            for (int index = pose != nullptr ? pose->Find(this) : -1; index >= 0; index = pose->Find(this)) {
                pose->Remove(index);
            }
        }
    }

    VQmtTakeNodeContainer::Destruct(recursive, dependents);

    // Set to null after the release, because the destructor deletes both pointers again and
    // PropertyNotify tests mInternal.
    delete mState;
    mState = nullptr;
    delete mInternal;
    mInternal = nullptr;
}

// Puts both pivot sets back, as the transform data exists once for the source and once for the
// destination set.
void VQmtNode::Reset()
{
    ResetPivotsToDefault(eSourcePivotSet);
    ResetPivotsToDefault(eDestinationPivotSet);
}

// ---- Properties ----------------------------------------------------------------------

bool VQmtNode::ConstructProperties(bool forceSet)
{
    VQmtTakeNodeContainer::ConstructProperties(forceSet);

    const QmtPropertyFlags::eQmtPropertyFlags none = QmtPropertyFlags::eNone;
    // Given to the local translation, rotation and scaling and to Visibility; the other properties
    // created by StaticInit here get no flags.
    const QmtPropertyFlags::eQmtPropertyFlags animated =
        static_cast<QmtPropertyFlags::eQmtPropertyFlags>(QmtPropertyFlags::eAnimatable | QmtPropertyFlags::eAnimated);

    VQmtPropertyHandle& root = mRootProperty.GetPropertyHandle();
    // Opens a bracket that EndCreateOrFindProperty closes at the end of the method; an early
    // return between the two would leave it open.
    root.BeginCreateOrFindProperty(true);

    QuaternionInterpolate.StaticInit(this, "QuaternionInterpolate", DTBool, false, forceSet, none);
    RotationOffset.StaticInit(this, "RotationOffset", DTDouble3, sZero3, forceSet, none);
    RotationPivot.StaticInit(this, "RotationPivot", DTDouble3, sZero3, forceSet, none);
    ScalingOffset.StaticInit(this, "ScalingOffset", DTDouble3, sZero3, forceSet, none);
    ScalingPivot.StaticInit(this, "ScalingPivot", DTDouble3, sZero3, forceSet, none);
    TranslationActive.StaticInit(this, "TranslationActive", DTBool, false, forceSet, none);
    TranslationMin.StaticInit(this, "TranslationMin", DTDouble3, sZero3, forceSet, none);
    TranslationMax.StaticInit(this, "TranslationMax", DTDouble3, sZero3, forceSet, none);
    TranslationMinX.StaticInit(this, "TranslationMinX", DTBool, false, forceSet, none);
    TranslationMinY.StaticInit(this, "TranslationMinY", DTBool, false, forceSet, none);
    TranslationMinZ.StaticInit(this, "TranslationMinZ", DTBool, false, forceSet, none);
    TranslationMaxX.StaticInit(this, "TranslationMaxX", DTBool, false, forceSet, none);
    TranslationMaxY.StaticInit(this, "TranslationMaxY", DTBool, false, forceSet, none);
    TranslationMaxZ.StaticInit(this, "TranslationMaxZ", DTBool, false, forceSet, none);
    RotationOrder.StaticInit(this, "RotationOrder", DTEnum, 0, forceSet, none);
    // The texts are added right after the property is made; their count comes from the array, so a
    // new order needs no second change here.
    RotationOrder.AddEnumValues(sRotationOrderValues, static_cast<int>(std::size(sRotationOrderValues)));
    RotationSpaceForLimitOnly.StaticInit(this, "RotationSpaceForLimitOnly", DTBool, false, forceSet, none);
    RotationStiffnessX.StaticInit(this, "RotationStiffnessX", DTDouble, 0.0, forceSet, none);
    RotationStiffnessY.StaticInit(this, "RotationStiffnessY", DTDouble, 0.0, forceSet, none);
    RotationStiffnessZ.StaticInit(this, "RotationStiffnessZ", DTDouble, 0.0, forceSet, none);
    AxisLen.StaticInit(this, "AxisLen", DTDouble, 10.0, forceSet, none);
    PreRotation.StaticInit(this, "PreRotation", DTDouble3, sZero3, forceSet, none);
    PostRotation.StaticInit(this, "PostRotation", DTDouble3, sZero3, forceSet, none);
    RotationActive.StaticInit(this, "RotationActive", DTBool, false, forceSet, none);
    RotationMin.StaticInit(this, "RotationMin", DTDouble3, sZero3, forceSet, none);
    RotationMax.StaticInit(this, "RotationMax", DTDouble3, sZero3, forceSet, none);
    RotationMinX.StaticInit(this, "RotationMinX", DTBool, false, forceSet, none);
    RotationMinY.StaticInit(this, "RotationMinY", DTBool, false, forceSet, none);
    RotationMinZ.StaticInit(this, "RotationMinZ", DTBool, false, forceSet, none);
    RotationMaxX.StaticInit(this, "RotationMaxX", DTBool, false, forceSet, none);
    RotationMaxY.StaticInit(this, "RotationMaxY", DTBool, false, forceSet, none);
    RotationMaxZ.StaticInit(this, "RotationMaxZ", DTBool, false, forceSet, none);
    InheritType.StaticInit(this, "InheritType", DTEnum, 0, forceSet, none);
    InheritType.AddEnumValues(sInheritTypeValues, static_cast<int>(std::size(sInheritTypeValues)));
    ScalingActive.StaticInit(this, "ScalingActive", DTBool, false, forceSet, none);
    ScalingMin.StaticInit(this, "ScalingMin", DTDouble3, sZero3, forceSet, none);
    // The upper scaling limit starts at one, whereas the limits of translation and rotation all
    // start at zero.
    ScalingMax.StaticInit(this, "ScalingMax", DTDouble3, sOne3, forceSet, none);
    ScalingMinX.StaticInit(this, "ScalingMinX", DTBool, false, forceSet, none);
    ScalingMinY.StaticInit(this, "ScalingMinY", DTBool, false, forceSet, none);
    ScalingMinZ.StaticInit(this, "ScalingMinZ", DTBool, false, forceSet, none);
    ScalingMaxX.StaticInit(this, "ScalingMaxX", DTBool, false, forceSet, none);
    ScalingMaxY.StaticInit(this, "ScalingMaxY", DTBool, false, forceSet, none);
    ScalingMaxZ.StaticInit(this, "ScalingMaxZ", DTBool, false, forceSet, none);
    GeometricTranslation.StaticInit(this, "GeometricTranslation", DTDouble3, sZero3, forceSet, none);
    GeometricRotation.StaticInit(this, "GeometricRotation", DTDouble3, sZero3, forceSet, none);
    // One is the neutral factor for a scaling; a default of zero would flatten the geometry.
    GeometricScaling.StaticInit(this, "GeometricScaling", DTDouble3, sOne3, forceSet, none);
    MinDampRangeX.StaticInit(this, "MinDampRangeX", DTDouble, 0.0, forceSet, none);
    MinDampRangeY.StaticInit(this, "MinDampRangeY", DTDouble, 0.0, forceSet, none);
    MinDampRangeZ.StaticInit(this, "MinDampRangeZ", DTDouble, 0.0, forceSet, none);
    MaxDampRangeX.StaticInit(this, "MaxDampRangeX", DTDouble, 0.0, forceSet, none);
    MaxDampRangeY.StaticInit(this, "MaxDampRangeY", DTDouble, 0.0, forceSet, none);
    MaxDampRangeZ.StaticInit(this, "MaxDampRangeZ", DTDouble, 0.0, forceSet, none);
    MinDampStrengthX.StaticInit(this, "MinDampStrengthX", DTDouble, 0.0, forceSet, none);
    MinDampStrengthY.StaticInit(this, "MinDampStrengthY", DTDouble, 0.0, forceSet, none);
    MinDampStrengthZ.StaticInit(this, "MinDampStrengthZ", DTDouble, 0.0, forceSet, none);
    MaxDampStrengthX.StaticInit(this, "MaxDampStrengthX", DTDouble, 0.0, forceSet, none);
    MaxDampStrengthY.StaticInit(this, "MaxDampStrengthY", DTDouble, 0.0, forceSet, none);
    MaxDampStrengthZ.StaticInit(this, "MaxDampStrengthZ", DTDouble, 0.0, forceSet, none);
    PreferedAngleX.StaticInit(this, "PreferedAngleX", DTDouble, 0.0, forceSet, none);
    PreferedAngleY.StaticInit(this, "PreferedAngleY", DTDouble, 0.0, forceSet, none);
    PreferedAngleZ.StaticInit(this, "PreferedAngleZ", DTDouble, 0.0, forceSet, none);
    // The two references hold no value: only their first node source counts.
    LookAtProperty = VQmtProperty::Create(this, "LookAtProperty", DTReferenceObject, "", true, nullptr);
    // No flag remains set on the reference; SetTarget and GetTarget work on its connections.
    LookAtProperty.ModifyFlag(QmtPropertyFlags::eAllFlags, false);
    UpVectorProperty = VQmtProperty::Create(this, "UpVectorProperty", DTReferenceObject, "", true, nullptr);
    UpVectorProperty.ModifyFlag(QmtPropertyFlags::eAllFlags, false);
    Show.StaticInit(this, "Show", DTBool, true, forceSet, none);
    NegativePercentShapeSupport.StaticInit(this, "NegativePercentShapeSupport", DTBool, true, forceSet, none);
    // -1 stands for no default attribute: GetNodeAttributeByIndex answers it with null, and the
    // first AddNodeAttribute replaces it with 0.
    DefaultAttributeIndex.StaticInit(this, "DefaultAttributeIndex", DTInteger, -1, forceSet, none);
    LclTranslation.StaticInit(this, "Lcl Translation", DTLocalTranslation, sZero3, forceSet, animated);
    LclRotation.StaticInit(this, "Lcl Rotation", DTLocalRotation, sZero3, forceSet, animated);
    LclScaling.StaticInit(this, "Lcl Scaling", DTLocalScaling, sOne3, forceSet, animated);
    Visibility.StaticInit(this, "Visibility", DTVisibility, 1.0, forceSet, animated);

    root.EndCreateOrFindProperty();
    return true;
}

bool VQmtNode::PropertyNotify(eQmtPropertyNotify type, VQmtProperty* property)
{
    // Any value set on the node may feed its transform (local channels,
    // pivots, limits, inherit type): the cached transforms go.
    if (type == eSetDone && property != nullptr && mInternal != nullptr) {
        InvalidateTransformCaches();
    }
    return VQmtObject::PropertyNotify(type, property);
}

// Fills the caller's vector and returns the same one. The fourth component becomes 1, and without
// a valid property the vector keeps what the caller put in. GetDefaultR and GetDefaultS follow the
// same rule.
VQmtVector4& VQmtNode::GetDefaultT(VQmtVector4& vector) const
{
    if (LclTranslation.IsValid()) {
        const Double3 v = LclTranslation.Get();
        vector.Set(v[0], v[1], v[2], 1.0);
    }
    return vector;
}

// The fourth component is dropped, and without a valid property the call does nothing; SetDefaultR
// and SetDefaultS behave alike.
void VQmtNode::SetDefaultT(const VQmtVector4& vector)
{
    if (LclTranslation.IsValid()) {
        LclTranslation.Set(Double3(vector[0], vector[1], vector[2]));
    }
}

VQmtVector4& VQmtNode::GetDefaultR(VQmtVector4& vector) const
{
    if (LclRotation.IsValid()) {
        const Double3 v = LclRotation.Get();
        vector.Set(v[0], v[1], v[2], 1.0);
    }
    return vector;
}

void VQmtNode::SetDefaultR(const VQmtVector4& vector)
{
    if (LclRotation.IsValid()) {
        LclRotation.Set(Double3(vector[0], vector[1], vector[2]));
    }
}

VQmtVector4& VQmtNode::GetDefaultS(VQmtVector4& vector) const
{
    if (LclScaling.IsValid()) {
        const Double3 v = LclScaling.Get();
        vector.Set(v[0], v[1], v[2], 1.0);
    }
    return vector;
}

void VQmtNode::SetDefaultS(const VQmtVector4& vector)
{
    if (LclScaling.IsValid()) {
        LclScaling.Set(Double3(vector[0], vector[1], vector[2]));
    }
}

void VQmtNode::SetDefaultVisibility(double visibility)
{
    if (Visibility.IsValid()) {
        Visibility.Set(visibility);
    }
}

double VQmtNode::GetDefaultVisibility() const
{
    // The fallback equals the default that ConstructProperties gives the property.
    return Visibility.IsValid() ? Visibility.Get() : 1.0;
}

// The flag lives in the limits object and in the property, and both are written here so that they
// agree. Without the transform state just the property is set.
void VQmtNode::SetRotationActive(bool value)
{
    if (mInternal != nullptr) {
        if (GetLimits() != nullptr) {
            GetLimits()->SetRotationLimitActive(value);
        }
        InvalidateTransformCaches();
    }
    RotationActive.Set(value);
}

// Writes the property alone and leaves the flag in the limits object as it is, unlike
// SetRotationActive.
void VQmtNode::SetRotationActiveProperty(bool value)
{
    RotationActive.Set(value);
}

bool VQmtNode::GetRotationActive() const
{
    return RotationActive.Get();
}

// The type is kept in the property and in the transform record, which must change together; the
// getter reads the property.
void VQmtNode::SetTransformationInheritType(ETransformInheritType type)
{
    InheritType.Set(static_cast<int>(type));
    if (mInternal != nullptr) {
        GetPLTransform().mInheritType = type;
        InvalidateTransformCaches();
    }
}

void VQmtNode::GetTransformationInheritType(ETransformInheritType& type) const
{
    // The stored number is cast without a range check, so a value outside the enum reaches the
    // caller as it stands.
    type = static_cast<ETransformInheritType>(InheritType.Get());
}

// Spreads a vector over three separate number properties; the fourth component is ignored.
void VQmtNode::SetVector3(VQmtTypedProperty<double>& x, VQmtTypedProperty<double>& y, VQmtTypedProperty<double>& z,
                          const VQmtVector4& value)
{
    x.Set(value[0]);
    y.Set(value[1]);
    z.Set(value[2]);
}

// The fourth component comes back as 0, so a vector written with another value there does not
// compare equal after being read again.
VQmtVector4 VQmtNode::GetVector3(const VQmtTypedProperty<double>& x, const VQmtTypedProperty<double>& y,
                                 const VQmtTypedProperty<double>& z)
{
    return VQmtVector4(x.Get(), y.Get(), z.Get(), 0.0);
}

// Stiffness, damping ranges, damping strengths and preferred angles are each stored as three
// properties, one an axis, and the vector forms from here on are a view over them.
void VQmtNode::SetRotationStiffness(VQmtVector4 value)
{
    SetVector3(RotationStiffnessX, RotationStiffnessY, RotationStiffnessZ, value);
}

VQmtVector4 VQmtNode::GetRotationStiffness() const
{
    return GetVector3(RotationStiffnessX, RotationStiffnessY, RotationStiffnessZ);
}

void VQmtNode::SetMinDampRange(VQmtVector4 value)
{
    SetVector3(MinDampRangeX, MinDampRangeY, MinDampRangeZ, value);
}

VQmtVector4 VQmtNode::GetMinDampRange() const
{
    return GetVector3(MinDampRangeX, MinDampRangeY, MinDampRangeZ);
}

void VQmtNode::SetMaxDampRange(VQmtVector4 value)
{
    SetVector3(MaxDampRangeX, MaxDampRangeY, MaxDampRangeZ, value);
}

VQmtVector4 VQmtNode::GetMaxDampRange() const
{
    return GetVector3(MaxDampRangeX, MaxDampRangeY, MaxDampRangeZ);
}

void VQmtNode::SetMinDampStrength(VQmtVector4 value)
{
    SetVector3(MinDampStrengthX, MinDampStrengthY, MinDampStrengthZ, value);
}

VQmtVector4 VQmtNode::GetMinDampStrength() const
{
    return GetVector3(MinDampStrengthX, MinDampStrengthY, MinDampStrengthZ);
}

void VQmtNode::SetMaxDampStrength(VQmtVector4 value)
{
    SetVector3(MaxDampStrengthX, MaxDampStrengthY, MaxDampStrengthZ, value);
}

VQmtVector4 VQmtNode::GetMaxDampStrength() const
{
    return GetVector3(MaxDampStrengthX, MaxDampStrengthY, MaxDampStrengthZ);
}

void VQmtNode::SetPreferedAngle(VQmtVector4 value)
{
    SetVector3(PreferedAngleX, PreferedAngleY, PreferedAngleZ, value);
}

VQmtVector4 VQmtNode::GetPreferedAngle() const
{
    return GetVector3(PreferedAngleX, PreferedAngleY, PreferedAngleZ);
}

// ---- Identity --------------------------------------------------------------------------

int VQmtNode::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtTakeNodeContainer::Compare(other, mode);
    return 0;
}

// With eUpdateIdWithAncestors the ids up to the topmost node are added, so that a changed id above
// shows in the result as well. If the base gives 3 for this node, 5 for its parent and 2 for the
// grandparent, the sum is 10. The call recurses once for each ancestor.
int VQmtNode::GetUpdateId(eQmtUpdateIdType type) const
{
    int id = VQmtTakeNodeContainer::GetUpdateId(type);
    if (type == eUpdateIdWithAncestors) {
        const VQmtNode* parent = GetParent();
        if (parent != nullptr) {
            id += parent->GetUpdateId(type);
        }
    }
    return id;
}

// The type of a node is that of its default attribute; a node without one calls itself "Null", and
// GetTypeFlags does the same.
VString VQmtNode::GetTypeName() const
{
    const VQmtNodeAttribute* attribute = GetNodeAttribute();
    return attribute != nullptr ? attribute->GetTypeName() : VString("Null");
}

VStringList VQmtNode::GetTypeFlags() const
{
    const VQmtNodeAttribute* attribute = GetNodeAttribute();
    if (attribute != nullptr) {
        return attribute->GetTypeFlags();
    }
    VStringList flags;
    flags.Add("Null");
    return flags;
}

VError& VQmtNode::GetError()
{
    return mError;
}

int VQmtNode::GetLastErrorID() const
{
    return mError.GetLastErrorID();
}

const char* VQmtNode::GetLastErrorString() const
{
    return mError.GetLastErrorString();
}

// ---- Hierarchy -------------------------------------------------------------------------

VQmtNode* VQmtNode::GetParent()
{
    // Null for a node that is connected under no other node. AddChild disconnects the parent found
    // here before it connects a new one.
    return static_cast<VQmtNode*>(mRootProperty.GetDstObject(ClassId, 0));
}

const VQmtNode* VQmtNode::GetParent() const
{
    return static_cast<const VQmtNode*>(mRootProperty.GetDstObject(ClassId, 0));
}

bool VQmtNode::IsAncestorOrSelf(const VQmtNode* node) const
{
    // Bounded by the number of nodes, so that a hierarchy damaged elsewhere
    // can never loop here.
    const VQmtSdkManager* manager = GetQmtSdkManager();
    // One more than the number of nodes, so that a sound chain is followed to its end: with 3
    // nodes the guard allows 4 steps and the longest chain takes 3. Without a manager the bound is
    // 1048576 steps.
    int guard = manager != nullptr ? manager->GetNodeCount() + 1 : 1 << 20;
    // Goes upward from this node, so the question answered is whether `node` is this node or
    // stands above it.
    for (const VQmtNode* n = this; n != nullptr && guard-- > 0; n = n->GetParent()) {
        if (n == node) {
            return true;
        }
    }
    return false;
}

// Tells whether connecting the child would close a cycle. With A over B over C, asking C about A
// gives true, because A is met on the way up from C; asking A about a childless node ends after
// the cheap tests.
bool VQmtNode::WouldLoopAsChild(const VQmtNode* child) const
{
    // Only a node with children of its own can be an ancestor of another:
    // finding its first child tells that without counting them all.
    return child == this || (child != nullptr && child->GetChild(0) != nullptr && IsAncestorOrSelf(child));
}

bool VQmtNode::AddChild(VQmtNode* child)
{
    if (child == nullptr) {
        return false;
    }
    // Tested before any connection is touched, so a refused child keeps its old parent.
    if (WouldLoopAsChild(child)) {
        mError.SetLastErrorID(eRefusedChild);
        return false;
    }
    VQmtNode* parent = child->GetParent();
    if (parent != nullptr) {
        // The old connection goes first, so that the child does not end up below two parents and
        // GetParent finds the new one.
        parent->mRootProperty.DisconnectSrcObject(child);
    }
    const bool connected = mRootProperty.ConnectSrcObject(child);
    // Done even when the connection failed, because the child may have lost its former parent by
    // then and its global transform with it.
    child->InvalidateTransformCaches();
    return connected;
}

// Breaks the connection without destroying the child. The argument comes back even when it was no
// child of this node, so the result does not tell whether anything was removed.
VQmtNode* VQmtNode::RemoveChild(VQmtNode* child)
{
    if (child == nullptr) {
        return nullptr;
    }
    if (mRootProperty.DisconnectSrcObject(child)) {
        child->InvalidateTransformCaches();
    }
    return child;
}

int VQmtNode::GetChildCount(bool recursive) const
{
    const int count = mRootProperty.GetSrcObjectCount(ClassId);
    if (!recursive) {
        return count;
    }
    // Every node below this one, counted on a walk that keeps its path on
    // the heap: the file decides how deep the hierarchy is.
    int total = 0;
    // The walk takes a non-const node, but the callback does nothing but count. It counts this
    // node too, hence the one taken off below: A with children B and C, and D below B, gives 4 and
    // returns 3.
    VQmtNodeWalk::PreOrder(const_cast<VQmtNode*>(this), [&total](VQmtNode*) { ++total; });
    return total - 1;
}

VQmtNode* VQmtNode::GetChild(int index)
{
    return static_cast<VQmtNode*>(mRootProperty.GetSrcObject(ClassId, index));
}

const VQmtNode* VQmtNode::GetChild(int index) const
{
    return static_cast<const VQmtNode*>(mRootProperty.GetSrcObject(ClassId, index));
}

VQmtNode* VQmtNode::FindChild(const char* name, bool recursive, bool initialName)
{
    // A null name matches nothing, and so does a node whose own name is null. This node itself is
    // not a candidate in either mode.
    if (name == nullptr) {
        return nullptr;
    }
    auto matches = [name, initialName](VQmtNode* node) {
        const char* nodeName = initialName ? node->GetInitialName() : node->GetName();
        return nodeName != nullptr && strcmp(nodeName, name) == 0;
    };
    // Looks at direct children in connection order; of several with the same name the first wins.
    if (!recursive) {
        const int count = GetChildCount(false);
        for (int i = 0; i < count; ++i) {
            if (matches(GetChild(i)))
                return GetChild(i);
        }
        return nullptr;
    }
    // Depth first, parents before their children, on a walk that keeps its
    // path on the heap; the walk stops going down once the node is found.
    return VQmtNodeWalk::Find(this, [this, &matches](VQmtNode* node) { return node != this && matches(node); });
}

void VQmtNode::AddChildName(char* name)
{
    // The list owns the name once it holds it; a name the list could not
    // take for want of memory is freed here.
    std::unique_ptr<VString> owned(new VString(name != nullptr ? name : ""));
    // A negative result means the list did not take the pointer, so it stays with `owned` and is
    // freed on return. Releasing before the test would leak it.
    if (mState->mChildNames.Add(owned.get()) >= 0)
        owned.release();
}

// The pointer leads into a string owned by this node and ends with the node's private state. The
// index is unsigned, so one upper test covers the range.
char* VQmtNode::GetChildName(unsigned int index) const
{
    if (index >= GetChildNameCount()) {
        return nullptr;
    }
    return const_cast<char*>(mState->mChildNames[static_cast<int>(index)]->Buffer());
}

unsigned int VQmtNode::GetChildNameCount() const
{
    return static_cast<unsigned int>(mState->mChildNames.GetCount());
}

// ---- Node attributes -------------------------------------------------------------------

int VQmtNode::GetNodeAttributeCount() const
{
    return mRootProperty.GetSrcObjectCount(VQmtNodeAttribute::ClassId);
}

VQmtNodeAttribute* VQmtNode::GetNodeAttributeByIndex(int index)
{
    // Callers rely on null for an index out of range: a node without a default attribute asks for
    // -1 here.
    if (index < 0 || index >= GetNodeAttributeCount()) {
        return nullptr;
    }
    return static_cast<VQmtNodeAttribute*>(mRootProperty.GetSrcObject(VQmtNodeAttribute::ClassId, index));
}

const VQmtNodeAttribute* VQmtNode::GetNodeAttributeByIndex(int index) const
{
    if (index < 0 || index >= GetNodeAttributeCount()) {
        return nullptr;
    }
    return static_cast<const VQmtNodeAttribute*>(mRootProperty.GetSrcObject(VQmtNodeAttribute::ClassId, index));
}

VQmtNodeAttribute* VQmtNode::GetNodeAttribute()
{
    return GetNodeAttributeByIndex(GetDefaultNodeAttributeIndex());
}

const VQmtNodeAttribute* VQmtNode::GetNodeAttribute() const
{
    return GetNodeAttributeByIndex(GetDefaultNodeAttributeIndex());
}

// Searches from the last attribute to the first. The answer -1 comes with eAttributeNotConnected
// as the last error, for a null attribute as well.
int VQmtNode::GetNodeAttributeIndex(VQmtNodeAttribute* attribute)
{
    if (attribute != nullptr) {
        for (int i = GetNodeAttributeCount() - 1; i >= 0; --i) {
            if (GetNodeAttributeByIndex(i) == attribute) {
                return i;
            }
        }
    }
    mError.SetLastErrorID(eAttributeNotConnected);
    return -1;
}

int VQmtNode::GetDefaultNodeAttributeIndex() const
{
    return DefaultAttributeIndex.IsValid() ? DefaultAttributeIndex.Get() : -1;
}

bool VQmtNode::SetDefaultNodeAttributeIndex(int index)
{
    // The attribute has to be connected before it can be made the default; an index out of range
    // leaves the old default in place.
    if (index < 0 || index >= GetNodeAttributeCount()) {
        mError.SetLastErrorID(eIndexOutOfRange);
        return false;
    }
    DefaultAttributeIndex.Set(index);
    return true;
}

// Disconnects the attributes and returns the default one alive, so that the caller decides about
// it; the others are destroyed unless another node carries them. The default index is not changed
// here, which is left to SetNodeAttribute.
VQmtNodeAttribute* VQmtNode::DetachAllAttributes()
{
    // Read before the loop, since it refers to the positions before anything is disconnected.
    const int defaultIndex = GetDefaultNodeAttributeIndex();
    VQmtNodeAttribute* kept = nullptr;
    // Runs from the end, so that disconnecting one attribute does not shift those still to be
    // visited.
    for (int i = GetNodeAttributeCount() - 1; i >= 0; --i) {
        VQmtNodeAttribute* attribute = GetNodeAttributeByIndex(i);
        if (attribute == nullptr) {
            continue;
        }
        mRootProperty.DisconnectSrcObject(attribute);
        if (i == defaultIndex) {
            kept = attribute;
        } else if (!UsedByAnotherNode(attribute, this)) {
            // An attribute that another node still carries stays alive.
            attribute->Destroy(false, false);
        }
    }
    return kept;
}

// An attribute already on the node just becomes the default, the others stay and the result is
// null. Otherwise the new one replaces all others, and the former default comes back still alive
// and disconnected. Passing null empties the node.
VQmtNodeAttribute* VQmtNode::SetNodeAttribute(VQmtNodeAttribute* attribute)
{
    const int index = GetNodeAttributeIndex(attribute);
    if (index >= 0) {
        SetDefaultNodeAttributeIndex(index);
        return nullptr;
    }

    VQmtNodeAttribute* previous = DetachAllAttributes();
    if (attribute != nullptr && mRootProperty.ConnectSrcObject(attribute)) {
        // All others are detached by now, so the new attribute stands at 0.
        DefaultAttributeIndex.Set(0);
    } else {
        DefaultAttributeIndex.Set(-1);
    }

    const VQmtNodeAttribute* current = GetNodeAttribute();
    // The numbers are the attribute types that the typed getters below use: 2 for a marker, 7 for
    // a camera, 9 for a light. 0 is used here when there is no attribute.
    const int type = current != nullptr ? current->GetAttributeType() : 0;
    int markerType = -1;
    if (type == 2) {
        const VQmtMarker* marker = dynamic_cast<const VQmtMarker*>(current);
        markerType = marker != nullptr ? static_cast<int>(marker->GetType()) : -1;
    }
    // Both modes are derived anew from the attribute, which overwrites values set earlier by
    // SetMultiLayer or SetMultiTakeMode. Markers of type 2 or 3 turn layering on; cameras, lights
    // and markers of type 1 take eOldMultiTake.
    mState->mMultiLayer = type == 2 && (markerType == 2 || markerType == 3);
    mState->mMultiTakeMode = (type == 9 || type == 7 || (type == 2 && markerType == 1)) ? eOldMultiTake : eMultiTake;
    return previous;
}

bool VQmtNode::AddNodeAttribute(VQmtNodeAttribute* attribute)
{
    // A null attribute or one already connected is refused, and the default index stays as it was.
    if (attribute == nullptr || GetNodeAttributeIndex(attribute) >= 0) {
        return false;
    }
    if (!mRootProperty.ConnectSrcObject(attribute)) {
        return false;
    }
    // Just a node without a default gets one here; adding further attributes leaves the current
    // default alone. The connection above has to come first, as SetDefaultNodeAttributeIndex
    // checks against the count.
    if (GetDefaultNodeAttributeIndex() < 0) {
        SetDefaultNodeAttributeIndex(0);
    }
    return true;
}

// The attribute is disconnected but not destroyed, and the result hands it to the caller.
VQmtNodeAttribute* VQmtNode::RemoveNodeAttributeByIndex(int index)
{
    VQmtNodeAttribute* attribute = GetNodeAttributeByIndex(index);
    if (attribute == nullptr) {
        return nullptr;
    }
    mRootProperty.DisconnectSrcObject(attribute);
    const int defaultIndex = GetDefaultNodeAttributeIndex();
    // Attributes behind the removed one move down by one. With the default at 2 and index 0
    // removed, the default becomes 1 and still names the same attribute; a default before the
    // removed index stays.
    if (defaultIndex >= index) {
        SetDefaultNodeAttributeIndex(defaultIndex - 1);
    }
    return attribute;
}

VQmtNodeAttribute* VQmtNode::RemoveNodeAttribute(VQmtNodeAttribute* attribute)
{
    const int index = GetNodeAttributeIndex(attribute);
    if (index < 0) {
        return nullptr;
    }
    return RemoveNodeAttributeByIndex(index);
}

// Considers the default attribute alone, so an attribute of the right type elsewhere on the node
// is not found. The type number and the class T both have to match, otherwise the result is null.
template <class T>
T* VQmtNode::GetDefaultAttributeOfType(int type)
{
    VQmtNodeAttribute* attribute = GetNodeAttribute();
    if (attribute == nullptr || attribute->GetAttributeType() != type) {
        return nullptr;
    }
    return dynamic_cast<T*>(attribute);
}

// Prefers the default attribute and then takes the first of the type in connection order. The
// nurb, patch, mesh, curve and surface getters use it, so they also find geometry behind a default
// of another kind.
template <class T>
T* VQmtNode::FindAttributeOfType(int type)
{
    VQmtNodeAttribute* attribute = GetNodeAttribute();
    if (attribute != nullptr && attribute->GetAttributeType() == type) {
        return dynamic_cast<T*>(attribute);
    }
    const int count = GetNodeAttributeCount();
    for (int i = 0; i < count; ++i) {
        attribute = GetNodeAttributeByIndex(i);
        if (attribute != nullptr && attribute->GetAttributeType() == type) {
            return dynamic_cast<T*>(attribute);
        }
    }
    return nullptr;
}

VQmtNull* VQmtNode::GetNull()
{
    return GetDefaultAttributeOfType<VQmtNull>(1);
}

VQmtMarker* VQmtNode::GetMarker()
{
    return GetDefaultAttributeOfType<VQmtMarker>(2);
}

VQmtSkeleton* VQmtNode::GetSkeleton()
{
    return GetDefaultAttributeOfType<VQmtSkeleton>(3);
}

VQmtCamera* VQmtNode::GetCamera()
{
    return GetDefaultAttributeOfType<VQmtCamera>(7);
}

VQmtCameraSwitcher* VQmtNode::GetCameraSwitcher()
{
    return GetDefaultAttributeOfType<VQmtCameraSwitcher>(8);
}

VQmtLight* VQmtNode::GetLight()
{
    return GetDefaultAttributeOfType<VQmtLight>(9);
}

VQmtOpticalReference* VQmtNode::GetOpticalReference()
{
    return GetDefaultAttributeOfType<VQmtOpticalReference>(10);
}

VQmtNurb* VQmtNode::GetNurb()
{
    return FindAttributeOfType<VQmtNurb>(5);
}

VQmtPatch* VQmtNode::GetPatch()
{
    return FindAttributeOfType<VQmtPatch>(6);
}

VQmtMesh* VQmtNode::GetMesh()
{
    return FindAttributeOfType<VQmtMesh>(4);
}

VQmtNurbsCurve* VQmtNode::GetNurbsCurve()
{
    return FindAttributeOfType<VQmtNurbsCurve>(13);
}

VQmtTrimNurbsSurface* VQmtNode::GetTrimNurbsSurface()
{
    return FindAttributeOfType<VQmtTrimNurbsSurface>(14);
}

VQmtNurbsSurface* VQmtNode::GetNurbsSurface()
{
    return FindAttributeOfType<VQmtNurbsSurface>(16);
}

VQmtGeometry* VQmtNode::GetGeometry()
{
    // Judges the default attribute alone, unlike GetMesh and the other getters that search all
    // attributes.
    return VQmtNode_internal::AsGeometry(GetNodeAttribute());
}

// ---- Materials -------------------------------------------------------------------------

int VQmtNode::AddMaterial(VQmtSurfaceMaterial* material)
{
    // The same material is not connected twice; -1 is the answer for that, for null and for a
    // connection that fails.
    if (material == nullptr || mRootProperty.IsConnectedSrcObject(material)) {
        return -1;
    }
    if (!mRootProperty.ConnectSrcObject(material)) {
        return -1;
    }
    // The new material is taken to be the last one, so its index is the count less one.
    return GetMaterialCount() - 1;
}

bool VQmtNode::RemoveMaterial(VQmtSurfaceMaterial* material)
{
    return material != nullptr && mRootProperty.DisconnectSrcObject(material);
}

void VQmtNode::RemoveAllMaterials()
{
    // Breaks the connections without destroying the materials, which other nodes may still use.
    mRootProperty.DisconnectAllSrcObject(VQmtSurfaceMaterial::ClassId);
}

int VQmtNode::GetMaterialCount() const
{
    return mRootProperty.GetSrcObjectCount(VQmtSurfaceMaterial::ClassId);
}

VQmtSurfaceMaterial* VQmtNode::GetMaterial(int index) const
{
    if (index < 0 || index >= GetMaterialCount()) {
        return nullptr;
    }
    return static_cast<VQmtSurfaceMaterial*>(mRootProperty.GetSrcObject(VQmtSurfaceMaterial::ClassId, index));
}

// Gives the first material whose name matches exactly, upper and lower case included, or -1.
int VQmtNode::GetMaterialIndex(const char* name) const
{
    if (name == nullptr) {
        return -1;
    }
    const int count = GetMaterialCount();
    for (int i = 0; i < count; ++i) {
        const VQmtSurfaceMaterial* material = GetMaterial(i);
        if (material != nullptr && material->GetName() != nullptr && strcmp(material->GetName(), name) == 0) {
            return i;
        }
    }
    return -1;
}

// ---- Target and up node ----------------------------------------------------------------

void VQmtNode::SetTarget(VQmtNode* node)
{
    if (!LookAtProperty.IsValid()) {
        return;
    }
    // The old target goes first, because GetTarget reads source 0 and would otherwise still find
    // it. With a null node this step alone clears the target.
    LookAtProperty.DisconnectAllSrcObject();
    if (node != nullptr) {
        LookAtProperty.ConnectSrcObject(node);
    }
    InvalidateTransformCaches();
}

VQmtNode* VQmtNode::GetTarget() const
{
    if (!LookAtProperty.IsValid()) {
        return nullptr;
    }
    return static_cast<VQmtNode*>(LookAtProperty.GetSrcObject(ClassId, 0));
}

void VQmtNode::SetTargetUp(VQmtNode* node)
{
    if (!UpVectorProperty.IsValid()) {
        return;
    }
    // The same replacement as for the target, so that at most one up node is connected through
    // this setter.
    UpVectorProperty.DisconnectAllSrcObject();
    if (node != nullptr) {
        UpVectorProperty.ConnectSrcObject(node);
    }
    InvalidateTransformCaches();
}

VQmtNode* VQmtNode::GetTargetUp() const
{
    if (!UpVectorProperty.IsValid()) {
        return nullptr;
    }
    return static_cast<VQmtNode*>(UpVectorProperty.GetSrcObject(ClassId, 0));
}

void VQmtNode::SetPostTargetRotation(VQmtVector4 vector)
{
    mState->mPostTargetRotation = vector;
    InvalidateTransformCaches();
}

VQmtVector4 VQmtNode::GetPostTargetRotation() const
{
    return mState->mPostTargetRotation;
}

void VQmtNode::SetTargetUpVector(VQmtVector4 vector)
{
    mState->mTargetUpVector = vector;
}

VQmtVector4 VQmtNode::GetTargetUpVector() const
{
    return mState->mTargetUpVector;
}

// ---- Visibility and display ------------------------------------------------------------

void VQmtNode::SetVisibility(bool isVisible)
{
    if (Visibility.IsValid()) {
        Visibility.Set(isVisible ? 1.0 : 0.0);
    }
    Show.Set(isVisible);
}

bool VQmtNode::GetVisibility() const
{
    // Any value other than zero counts as visible, so 0.5 gives true; without a valid property the
    // node counts as hidden.
    return Visibility.IsValid() && Visibility.Get() != 0.0;
}

void VQmtNode::SetShadingMode(EShadingMode mode)
{
    mState->mShadingMode = mode;
}

VQmtNode::EShadingMode VQmtNode::GetShadingMode() const
{
    return mState->mShadingMode;
}

void VQmtNode::SetMultiLayer(bool multiLayer)
{
    mState->mMultiLayer = multiLayer;
}

bool VQmtNode::GetMultiLayer() const
{
    return mState->mMultiLayer;
}

void VQmtNode::SetMultiTakeMode(EMultiTakeMode mode)
{
    mState->mMultiTakeMode = mode;
}

VQmtNode::EMultiTakeMode VQmtNode::GetMultiTakeMode() const
{
    return mState->mMultiTakeMode;
}

// ---- Animation interval ----------------------------------------------------------------

bool VQmtNode::GetAnimationInterval(VTime& start, VTime& stop)
{
    // The pair starts reversed, as an empty interval, so that the first real interval found lies
    // inside these bounds and replaces them.
    VTime localStart(VTime::kPlusInfinity);
    VTime localStop(VTime::kMinusInfinity);
    if (!GetAnimationIntervalRecursive(localStart, localStop)) {
        return false;
    }
    // The caller's interval is widened and not replaced: with 0 to 10 passed in and 5 to 20 found,
    // the result is 0 to 20. If nothing is animated, both arguments keep their values.
    if (localStart < start) {
        start = localStart;
    }
    if (localStop > stop) {
        stop = localStop;
    }
    return true;
}

bool VQmtNode::GetAnimationIntervalRecursive(VTime& start, VTime& stop)
{
    // This node and every node below it, on a walk that keeps its path on
    // the heap: the file decides how deep the hierarchy is.
    bool found = false;
    VQmtNodeWalk::PreOrder(this, [&](VQmtNode* node) {
        // The qualified name calls the base version for this one node. An unqualified call would
        // run this class's own version, which walks the whole hierarchy again from each node.
        if (node->VQmtTakeNodeContainer::GetAnimationInterval(start, stop))
            found = true;
        // Of the attributes just the default one of each node contributes.
        VQmtNodeAttribute* attribute = node->GetNodeAttribute();
        if (attribute != nullptr && attribute->GetAnimationInterval(start, stop))
            found = true;
    });
    return found;
}

// ---- Copies ----------------------------------------------------------------------------

VQmtNode& VQmtNode::operator=(const VQmtNode& source)
{
    // Assignment clones the attributes too, whereas Clone calls DeepCopy without them.
    return DeepCopy(source, true);
}

VQmtNode& VQmtNode::DeepCopy(const VQmtNode& source, bool copyAttributes)
{
    // Without this test, copying a node onto itself would detach its own attributes before they
    // could be cloned.
    if (&source == this) {
        return *this;
    }

    // The copy aims at the very same target and up nodes as the source; those nodes are not
    // cloned.
    SetTarget(source.GetTarget());
    SetTargetUp(source.GetTargetUp());
    mState->mPostTargetRotation = source.mState->mPostTargetRotation;
    mState->mTargetUpVector = source.mState->mTargetUpVector;

    // Taken once, so that attributes that join the source while the clones are made are not cloned
    // in turn; the loop also tests the current count in case it shrinks.
    const int count = source.GetNodeAttributeCount();
    // Empties this node before the clones arrive. SetNodeAttribute destroys the unshared others
    // itself but returns the former default, which has to be destroyed here unless another node
    // carries it.
    VQmtNodeAttribute* previous = SetNodeAttribute(nullptr);
    if (previous != nullptr && !UsedByAnotherNode(previous, this)) {
        previous->Destroy(false, false);
    }
    if (copyAttributes) {
        for (int i = 0; i < count && i < source.GetNodeAttributeCount(); ++i) {
            const VQmtNodeAttribute* original = source.GetNodeAttributeByIndex(i);
            VQmtNodeAttribute* clone = original != nullptr ? original->TypedClone(nullptr, eFullClone) : nullptr;
            if (clone == nullptr || mRootProperty.IsConnectedSrcObject(clone)) {
                continue;
            }
            if (mRootProperty.ConnectSrcObject(clone)) {
                // The default is -1 after the node was emptied, so the first clone that connects
                // makes it 0.
                if (GetDefaultNodeAttributeIndex() < 0) {
                    SetDefaultNodeAttributeIndex(0);
                }
            } else {
                // A clone that could not be connected belongs to no node and would be left behind.
                clone->Destroy(false, false);
            }
        }
    }

    // Taken over as on or off: a source value of 0.5 counts as visible and is set as 1.0 here.
    const bool visible = source.GetVisibility();
    if (Visibility.IsValid()) {
        Visibility.Set(visible ? 1.0 : 0.0);
    }
    Show.Set(visible);

    mState->mShadingMode = source.mState->mShadingMode;
    mState->mMultiLayer = source.mState->mMultiLayer;
    mState->mMultiTakeMode = source.mState->mMultiTakeMode;

    // Every transform field of both pivot sets.
    for (int s = eSourcePivotSet; s <= eDestinationPivotSet; ++s) {
        const EPivotSet set = static_cast<EPivotSet>(s);
        // Gives `order` a defined value before the source's getter fills it.
        ERotationOrder order = eEULER_XYZ;
        source.GetRotationOrder(set, order);
        SetRotationOrder(set, order);
        SetRotationOffset(set, source.GetRotationOffset(set));
        SetRotationPivot(set, source.GetRotationPivot(set));
        SetPreRotation(set, source.GetPreRotation(set));
        SetPostRotation(set, source.GetPostRotation(set));
        SetScalingOffset(set, source.GetScalingOffset(set));
        SetScalingPivot(set, source.GetScalingPivot(set));
        SetGeometricTranslation(set, source.GetGeometricTranslation(set));
        SetGeometricRotation(set, source.GetGeometricRotation(set));
        SetGeometricScaling(set, source.GetGeometricScaling(set));
        SetUseRotationSpaceForLimitOnly(set, source.GetUseRotationSpaceForLimitOnly(set));
        SetUseQuaternionForInterpolation(set, source.GetUseQuaternionForInterpolation(set));
        EPivotState state = ePivotStateNotInUse;
        source.GetPivotState(set, state);
        SetPivotState(set, state);
    }

    // The source set again in the PL transform, with the inherit type and
    // the limits.
    PivotSetToPLTransform(eSourcePivotSet);
    // The accessors for the transform record and the limits are not const, hence the casts; the
    // source is just read through them.
    GetPLTransform().mInheritType = const_cast<VQmtNode&>(source).GetPLTransform().mInheritType;
    VQmtNodeLimits* sourceLimits = const_cast<VQmtNode&>(source).GetLimits();
    if (GetLimits() != nullptr && sourceLimits != nullptr) {
        *GetLimits() = *sourceLimits;
    }

    // The copied pivots, limits and targets all feed the transforms, so results computed from the
    // old values must go.
    InvalidateTransformCaches();
    SetLocalStateId(static_cast<unsigned int>(-1), false);
    SetGlobalStateId(static_cast<unsigned int>(-1), false);

    mCullingType = source.mCullingType;
    mInheritTypeFromOldFile = source.mInheritTypeFromOldFile;

    VQmtTakeNodeContainer::operator=(source);
    return *this;
}

// Makes a node of the same class and name, then copies the state with DeepCopy. Attributes are
// left out for both clone types, so the caller has to supply them. Null comes back without a
// manager, for another clone type or when creation fails.
VQmtObject* VQmtNode::Clone(VQmtObject* container, ECloneType type) const
{
    VQmtSdkManager* manager = GetQmtSdkManager();
    if (manager == nullptr) {
        return nullptr;
    }
    VQmtNode* clone = nullptr;
    if (type == eReferenceClone) {
        // The new node is created with this one as its source, so its Construct skips the defaults
        // for nodes without a source.
        clone = dynamic_cast<VQmtNode*>(manager->CreateClassFrom(GetRuntimeClassId(), GetName(), this));
        if (clone != nullptr) {
            VQmtPropertyHandle& cloneRoot = clone->mRootProperty.GetPropertyHandle();
            cloneRoot.BeginCreateOrFindProperty();
            const VQmtPropertyHandle& root = mRootProperty.GetPropertyHandle();
            // Goes through the property descendants, nested ones included, and pairs them by full
            // hierarchical name, since a short name could occur under several parents.
            for (VQmtPropertyHandle h = root.GetFirstDescendent(); h.Valid(); h = root.GetNextDescendent(h)) {
                const VQmtProperty property(h);
                const VString name = property.GetHierarchicalName();
                VQmtProperty target(cloneRoot.Find(name.Buffer(), VQmtProperty::sHierarchicalSeparator, true));
                // A property that the clone does not have is passed over and not created.
                if (target.IsValid()) {
                    target.CopyValue(property);
                }
            }
            cloneRoot.EndCreateOrFindProperty();
        }
    } else if (type == eFullClone) {
        clone = dynamic_cast<VQmtNode*>(manager->CreateClass(GetRuntimeClassId(), GetName()));
    } else {
        return nullptr;
    }
    if (clone == nullptr) {
        return nullptr;
    }
    // Runs for both types after the property values, and supplies the private state and pivot sets
    // that the property loop does not reach.
    clone->DeepCopy(*this, false);
    if (container != nullptr) {
        container->GetRootProperty().ConnectSrcObject(clone);
    }
    return clone;
}

// ---- Character links -------------------------------------------------------------------

int VQmtNode::AddCharacterLink(VQmtCharacter* character, int linkType, int nodeId, int subId)
{
    NodeState::CharacterLink link = {character, linkType, nodeId, subId};
    return mState->mCharacterLinks.Add(link);
}

// All four values have to agree; the same character may be linked several times with other types
// or ids.
int VQmtNode::FindCharacterLink(VQmtCharacter* character, int linkType, int nodeId, int subId) const
{
    if (character == nullptr) {
        return -1;
    }
    const int count = mState->mCharacterLinks.GetCount();
    for (int i = 0; i < count; ++i) {
        const NodeState::CharacterLink& link = mState->mCharacterLinks[i];
        if (link.mCharacter == character && link.mType == linkType && link.mNodeId == nodeId && link.mSubId == subId) {
            return i;
        }
    }
    return -1;
}

// Returns the index the link had before removal, or -1 if there was none. Just this node's record
// goes and the character is not told, unlike in Destruct.
int VQmtNode::RemoveCharacterLink(VQmtCharacter* character, int linkType, int nodeId, int subId)
{
    const int index = FindCharacterLink(character, linkType, nodeId, subId);
    if (index >= 0) {
        mState->mCharacterLinks.RemoveAt(index);
    }
    return index;
}

int VQmtNode::GetCharacterLinkCount() const
{
    return mState->mCharacterLinks.GetCount();
}

bool VQmtNode::GetCharacterLink(int index, VQmtCharacter** character, int* linkType, int* nodeId, int* subId) const
{
    // All four outputs are required, and none is written when the call returns false.
    if (index < 0 || index >= GetCharacterLinkCount() || character == nullptr || linkType == nullptr ||
        nodeId == nullptr || subId == nullptr) {
        return false;
    }
    const NodeState::CharacterLink& link = mState->mCharacterLinks[index];
    *character = link.mCharacter;
    *linkType = link.mType;
    *nodeId = link.mNodeId;
    *subId = link.mSubId;
    return true;
}

// ---- Free functions --------------------------------------------------------------------

void G332G33Inv(VgeRMatrix& result, VgeRMatrix& m)
{
    // The nine elements are read before anything is written, so `result` may be the same matrix as
    // `m`.
    const double a = m[0][0], b = m[0][1], c = m[0][2];
    const double d = m[1][0], e = m[1][1], f = m[1][2];
    const double g = m[2][0], h = m[2][1], i = m[2][2];
    // Cofactors of the first row, used twice: for the determinant and, divided by it, as the first
    // column of the inverse.
    const double c00 = e * i - f * h;
    const double c01 = f * g - d * i;
    const double c02 = d * h - e * g;
    // The 3x3 part has to be invertible, as each result element is divided by this value. For a
    // diagonal of 2, 4, 5 it is 40, and the inverse has 20/40, 10/40 and 8/40 on its diagonal.
    // Elements outside the 3x3 part of `result` are not written.
    const double det = a * c00 + b * c01 + c * c02;
    result[0][0] = c00 / det;
    result[0][1] = (c * h - b * i) / det;
    result[0][2] = (b * f - c * e) / det;
    result[1][0] = c01 / det;
    result[1][1] = (a * i - c * g) / det;
    result[1][2] = (c * d - a * f) / det;
    result[2][0] = c02 / det;
    result[2][1] = (b * g - a * h) / det;
    result[2][2] = (a * e - b * d) / det;
}

// Compares all four components exactly, without a tolerance. A component that is not a number
// equals nothing, so such vectors count as different even when they hold the same contents.
bool operator!=(const VgeTVector& a, const VQmtVector4& b)
{
    for (int i = 0; i < 4; ++i) {
        if (!(a[i] == b[i])) {
            return true;
        }
    }
    return false;
}
