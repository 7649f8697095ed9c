/*
 * Finds, tests and rewrites the curves in one take's tree of curve nodes. The named getters reduce
 * to a lookup that walks from mRoot through an optional node and channel name, then picks a
 * sub-channel by name or by data type. A lookup that ends without a curve goes through Fail, which
 * records the error in mError and returns null; a later success leaves that record in place. Shape
 * channels are instead asked of the geometry, under this take's name. AddRotationToTranslation
 * builds its keys in temporary curves before it replaces those of the originals.
 */
#include "animation/take/VQmtTakeNode.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/take/IQmtShapeChannels.h"
#include "legacy/datatypes/VDataTypes.h"
#include "animation/fcurve/VFCurve.h"
#include "base/math/VQmtXMatrix.h"
#include "object/VQmtObject.h"
#include "object/properties/VQmtProperty.h"

#include <string>

namespace {
// An error ID is the index of its message here, so a new ID in the enum needs its text at the same
// position; an entry left out would be a null pointer.
const char* const kTakeNodeMessages[VQmtTakeNode::eErrorCount] = {"Curve not found"};

// What a take that has not failed yet reads as its error.
const VError& NoError()
{
    // One shared object serves every take that has no error object of its own; it is built on
    // first use from the same messages.
    static const VError none(kTakeNodeMessages, VQmtTakeNode::eErrorCount);
    return none;
}

// Follows the named steps from the root; null names are skipped.
VFCurveNode* FollowPath(VFCurveNode* root, const char* node, const char* channel)
{
    // With both names null the result is the root itself. A step that finds nothing leaves current
    // null and ends the search: "Transform", "T" yields null when "Transform" is missing, even if
    // a "T" exists elsewhere in the tree.
    VFCurveNode* current = root;
    for (const char* name : {node, channel}) {
        if (name == nullptr)
            continue;
        current = current != nullptr ? current->FindRecursive(name) : nullptr;
    }
    return current;
}
} // namespace

VQmtTakeNode::VQmtTakeNode(const char* name)
    : mName(name != nullptr ? name : ""), mRoot(VFCurveNodeCreate("Defaults", static_cast<VDataType*>(nullptr), 0, 0))
{
}

// The clone gives the copy a root of its own, which its destructor can destroy without touching
// the other's. The error is not carried over: mError starts empty.
VQmtTakeNode::VQmtTakeNode(VQmtTakeNode& other) : mName(other.mName), mRoot(other.mRoot->Clone(false)) {}

VQmtTakeNode::VQmtTakeNode(VQmtTakeNode& other, const char* name)
    : mName(name != nullptr ? name : ""), mRoot(other.mRoot->Clone(false))
{
}

VQmtTakeNode::~VQmtTakeNode()
{
    // Nested containers are taken down first, while the root still leads to them.
    if (mRoot->GetContainerType() == kVFCURVENODE_CONTAINER)
        DeleteRecursive(mRoot);
    mRoot->Destroy();
    mRoot = nullptr;
}

void VQmtTakeNode::DeleteRecursive(VFCurveNode* node)
{
    // Runs from the last child down so that a Delete at i cannot shift the children still to be
    // visited. A nested container is emptied before it is deleted; a child of another type is left
    // in place.
    for (int i = node->GetCount() - 1; i >= 0; --i) {
        VFCurveNode* child = node->Get(i);
        if (child->GetContainerType() == kVFCURVENODE_CONTAINER) {
            DeleteRecursive(child);
            node->Delete(i);
        }
    }
}

void VQmtTakeNode::SetName(const char* name)
{
    // Counted as an animation change on each call, even when the new name equals the old one.
    VFCurve::CountAnimationChange();
    mName = name != nullptr ? name : "";
}

const char* VQmtTakeNode::GetName() const
{
    return mName.Buffer();
}

bool VQmtTakeNode::GetAnimationInterval(VTime& start, VTime& stop)
{
    return mRoot->GetAnimationInterval(start, stop);
}

VError& VQmtTakeNode::GetError() const
{
    if (!mError)
        mError = std::make_unique<VError>(kTakeNodeMessages, eErrorCount);
    return *mError;
}

int VQmtTakeNode::GetLastErrorID() const
{
    // Falls back on the shared object so that a mere query does not create an error object, as
    // GetError would.
    return mError ? mError->GetLastErrorID() : NoError().GetLastErrorID();
}

const char* VQmtTakeNode::GetLastErrorString() const
{
    return mError ? mError->GetLastErrorString() : NoError().GetLastErrorString();
}

VFCurve* VQmtTakeNode::Fail() const
{
    // Goes through GetError so that the first failure makes the object. The null is typed as a
    // curve, which lets a lookup end with "return Fail()".
    GetError().SetLastErrorID(eCurveNotFound);
    return nullptr;
}

// ---- Curve lookups ------------------------------------------------------------------------

VFCurve* VQmtTakeNode::GetShapeChannel(IQmtShapeChannels* geometry, int index)
{
    // Passes this take's name, since a null name would mean the current take. A null geometry ends
    // as a failed lookup like a missing channel.
    VFCurve* curve = geometry ? geometry->GetShapeChannel(index, false, GetName()) : nullptr;
    return curve ? curve : Fail();
}

VFCurve* VQmtTakeNode::GetVFCurve(const char* node, const char* channel, const char* subChannel) const
{
    VFCurveNode* current = FollowPath(mRoot, node, channel);
    // With subChannel null the curve of the node reached so far is the answer.
    if (current != nullptr && subChannel != nullptr)
        current = current->FindRecursive(subChannel);
    // A node that exists but carries no curve fails as well, so callers need only test the result
    // for null.
    if (current == nullptr || current->FCurveGet() == nullptr)
        return Fail();
    return current->FCurveGet();
}

VFCurve* VQmtTakeNode::GetVFCurve(const char* node, const char* channel, const char* subChannel)
{
    // The cast selects the const overload; without it this method would call itself without end.
    return static_cast<const VQmtTakeNode*>(this)->GetVFCurve(node, channel, subChannel);
}

VFCurve* VQmtTakeNode::GetVFCurve(const char* node, const char* channel, VDataType* type) const
{
    VFCurveNode* current = FollowPath(mRoot, node, channel);
    // The type narrows the search below the node reached by name; with both names null it starts
    // at the root.
    if (current != nullptr && type != nullptr)
        current = current->FindRecursive(type);
    if (current == nullptr || current->FCurveGet() == nullptr)
        return Fail();
    return current->FCurveGet();
}

VFCurve* VQmtTakeNode::GetVFCurve(const char* node, const char* channel, VDataType* type)
{
    return static_cast<const VQmtTakeNode*>(this)->GetVFCurve(node, channel, type);
}

bool VQmtTakeNode::IsChannelAnimated(const char* node, const char* channel, const char* subChannel)
{
    // An absent curve and a curve without keys both give false, but only the absent one records an
    // error.
    VFCurve* curve = GetVFCurve(node, channel, subChannel);
    return curve != nullptr && curve->KeyGetCount() > 0;
}

bool VQmtTakeNode::IsChannelAnimated(const char* node, const char* channel, VDataType* type)
{
    VFCurve* curve = GetVFCurve(node, channel, type);
    return curve != nullptr && curve->KeyGetCount() > 0;
}

VFCurveNode* VQmtTakeNode::GetPropertyAnimation(VQmtProperty* property)
{
    if (property == nullptr || mRoot == nullptr) {
        // Fail returns a curve pointer, which cannot serve as this method's node result, so the
        // null is returned separately.
        Fail();
        return nullptr;
    }
    const VString propertyName = property->GetName();
    std::string name = propertyName.Buffer() != nullptr ? propertyName.Buffer() : "";
    // The three local transform properties go by the short names that the table of getters uses
    // too: "Lcl Rotation" is searched as "R". Other names are searched unchanged.
    if (name == "Lcl Translation")
        name = "T";
    else if (name == "Lcl Rotation")
        name = "R";
    else if (name == "Lcl Scaling")
        name = "S";
    VFCurveNode* node = mRoot->FindRecursive(name.c_str());
    if (node == nullptr)
        Fail();
    return node;
}

VFCurve* VQmtTakeNode::GetPropertyAnimation(VQmtProperty* property, unsigned int index)
{
    VFCurveNode* node = GetPropertyAnimation(property);
    // The node lookup has already recorded the failure.
    if (node == nullptr)
        return nullptr;
    VFCurve* curve = nullptr;
    // A node with children answers with the curve of the child at index, a node without children
    // with its own curve at index 0 only. With three children, index 1 gives the second child's
    // curve and index 3 fails.
    if (node->GetCount() > 0) {
        if (index < static_cast<unsigned int>(node->GetCount()))
            curve = node->Get(static_cast<int>(index))->FCurveGet();
    } else if (index == 0)
        curve = node->FCurveGet();
    return curve != nullptr ? curve : Fail();
}

// Turns one row of the table into a method body: the GetTranslationX row becomes
// GetVFCurve("Transform", "T", "X").
#define QMT_TAKE_NODE_GETTER_DEFINE(getter, node, channel, subChannel)                                                 \
    VFCurve* VQmtTakeNode::getter()                                                                                    \
    {                                                                                                                  \
        return GetVFCurve(node, channel, subChannel);                                                                  \
    }
QMT_TAKE_NODE_GETTERS(QMT_TAKE_NODE_GETTER_DEFINE)
#undef QMT_TAKE_NODE_GETTER_DEFINE

VFCurve* VQmtTakeNode::GetTextureTranslationX() const
{
    // The const texture getters repeat the strings of the table's rows, so a renamed channel must
    // change in both places.
    return GetVFCurve(nullptr, "Translation", "X");
}
VFCurve* VQmtTakeNode::GetTextureTranslationY() const
{
    return GetVFCurve(nullptr, "Translation", "Y");
}
VFCurve* VQmtTakeNode::GetTextureTranslationZ() const
{
    return GetVFCurve(nullptr, "Translation", "Z");
}
VFCurve* VQmtTakeNode::GetTextureEulerRotationX() const
{
    return GetVFCurve(nullptr, "Rotation", "X");
}
VFCurve* VQmtTakeNode::GetTextureEulerRotationY() const
{
    return GetVFCurve(nullptr, "Rotation", "Y");
}
VFCurve* VQmtTakeNode::GetTextureEulerRotationZ() const
{
    return GetVFCurve(nullptr, "Rotation", "Z");
}
VFCurve* VQmtTakeNode::GetTextureScaleX() const
{
    return GetVFCurve(nullptr, "Scaling", "X");
}
VFCurve* VQmtTakeNode::GetTextureScaleY() const
{
    return GetVFCurve(nullptr, "Scaling", "Y");
}
VFCurve* VQmtTakeNode::GetTextureScaleZ() const
{
    return GetVFCurve(nullptr, "Scaling", "Z");
}

VFCurve* VQmtTakeNode::GetVisibility()
{
    // Both names are null, so the data type alone picks the node, whatever the node is called.
    return GetVFCurve(nullptr, nullptr, VDataTypeVisibility::DataType);
}

VFCurve* VQmtTakeNode::GetOcclusion()
{
    return GetVFCurve(nullptr, nullptr, VDataTypeOcclusion::DataType);
}

VFCurve* VQmtTakeNode::GetIKReachTranslation()
{
    return GetVFCurve(nullptr, nullptr, VDataTypeIKReachTranslation::DataType);
}

VFCurve* VQmtTakeNode::GetIKReachRotation()
{
    return GetVFCurve(nullptr, nullptr, VDataTypeIKReachRotation::DataType);
}

// ---- Constraint channels named after an object -------------------------------------------

VFCurve* VQmtTakeNode::ObjectChannel(VQmtObject* object, const char* suffix, const char* subChannel)
{
    if (object == nullptr)
        return Fail();
    VString name(object->GetInitialName() != nullptr ? object->GetInitialName() : "");
    const VString prefix = object->GetNameSpacePrefix();
    // Channels are named without the namespace: an initial name "ns:Arm" with prefix "ns:" and
    // suffix ".Weight" gives "Arm.Weight".
    if (!prefix.IsEmpty())
        name.FindAndReplace(prefix, "", 0);
    name += suffix;
    // Without a sub-channel the built name is the only step, searched from the root. Otherwise it
    // is the channel, and subChannel is sought below it: "Arm.Offset T", then "X".
    if (subChannel == nullptr)
        return GetVFCurve(nullptr, nullptr, name.Buffer());
    return GetVFCurve(nullptr, name.Buffer(), subChannel);
}

VFCurve* VQmtTakeNode::GetConstraintObjectWeight(VQmtObject* object)
{
    return ObjectChannel(object, ".Weight", nullptr);
}

VFCurve* VQmtTakeNode::GetParentConstraintTranslationOffsetX(VQmtObject* object)
{
    return ObjectChannel(object, ".Offset T", "X");
}

VFCurve* VQmtTakeNode::GetParentConstraintTranslationOffsetY(VQmtObject* object)
{
    return ObjectChannel(object, ".Offset T", "Y");
}

VFCurve* VQmtTakeNode::GetParentConstraintTranslationOffsetZ(VQmtObject* object)
{
    return ObjectChannel(object, ".Offset T", "Z");
}

VFCurve* VQmtTakeNode::GetParentConstraintRotationOffsetX(VQmtObject* object)
{
    return ObjectChannel(object, ".Offset R", "X");
}

VFCurve* VQmtTakeNode::GetParentConstraintRotationOffsetY(VQmtObject* object)
{
    return ObjectChannel(object, ".Offset R", "Y");
}

VFCurve* VQmtTakeNode::GetParentConstraintRotationOffsetZ(VQmtObject* object)
{
    return ObjectChannel(object, ".Offset R", "Z");
}

// ---- Rotating the translation -------------------------------------------------------------

bool VQmtTakeNode::AddRotationToTranslation(VQmtVector4 rotation)
{
    VFCurve* curves[3] = {GetVFCurve("Transform", "T", "X"), GetVFCurve("Transform", "T", "Y"),
                          GetVFCurve("Transform", "T", "Z")};
    // Tested before the scratch curves are made, so the early return has nothing to destroy.
    for (VFCurve* curve : curves)
        if (curve == nullptr)
            return false;

    const int counts[3] = {curves[0]->KeyGetCount(), curves[1]->KeyGetCount(), curves[2]->KeyGetCount()};
    // Each rotated component depends on all three inputs, so new keys are gathered apart: written
    // straight into the originals, they would alter what Evaluate returns for later times.
    VFCurve* scratch[3] = {VFCurveCreate(), VFCurveCreate(), VFCurveCreate()};

    VQmtXMatrix matrix;
    matrix.SetR(rotation);

    // The default values are rotated as one point: 180 degrees about Z turns (10, 5, 0) into (-10,
    // -5, 0). When no curve has keys, this is the whole result.
    VQmtVector4 point(curves[0]->GetValue(), curves[1]->GetValue(), curves[2]->GetValue(), 0.0);
    VQmtVector4 last = matrix.MultT(point);
    for (int c = 0; c < 3; ++c)
        curves[c]->SetValue(static_cast<float>(last[c]));

    // Merges the key times of the three curves in ascending order, with one cursor per curve. Keys
    // at 0 and 10 on X, 0 and 5 on Y and none on Z give the steps 0, 5 and 10.
    int index[3] = {0, 0, 0};
    for (;;) {
        bool any = false;
        VTime next(kVFCURVE_OPEN_STOP);
        for (int c = 0; c < 3; ++c) {
            if (index[c] < counts[c]) {
                const VTime t = curves[c]->KeyGetTime(index[c]);
                // The first candidate is taken whatever its time, so the starting value of next
                // never competes with a real key.
                if (!any || t < next)
                    next = t;
                any = true;
            }
        }
        if (!any)
            break;
        // Every curve with a key at this time moves on, so a shared time yields one new key per
        // curve and not several.
        for (int c = 0; c < 3; ++c)
            if (index[c] < counts[c] && curves[c]->KeyGetTime(index[c]) == next)
                ++index[c];

        // A curve without a key at this time still contributes its evaluated value, since the
        // rotation needs a full point.
        const VQmtVector4 value(curves[0]->Evaluate(next), curves[1]->Evaluate(next), curves[2]->Evaluate(next), 0.0);
        last = matrix.MultT(value);
        for (int c = 0; c < 3; ++c) {
            // All three curves get a key at each merged time, cubic with automatic tangents; the
            // interpolation and tangents of the source keys are not carried over.
            VFCurveKey key;
            key.Set(next, static_cast<float>(last[c]), kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO, 0.0f, 0.0f,
                    kVFCURVE_WEIGHTED_NONE, kVFCURVE_DEFAULT_WEIGHT_VALUE, kVFCURVE_DEFAULT_WEIGHT_VALUE, 0.0f, 0.0f);
            scratch[c]->KeyModifyBegin();
            scratch[c]->KeyAdd(next, key);
            scratch[c]->KeyModifyEnd();
        }
    }

    for (int c = 0; c < 3; ++c) {
        curves[c]->KeyModifyBegin();
        // The old keys go first, over the whole open time range, so that what remains is the
        // rotated set alone.
        curves[c]->Delete(VTime(kVFCURVE_OPEN_START), VTime(kVFCURVE_OPEN_STOP));
        curves[c]->CopyFrom(*scratch[c], true);
        // Set after the copy so that the copy cannot override it. last is the rotated point of the
        // final merged time, or the rotated default when there were no keys.
        curves[c]->SetValue(static_cast<float>(last[c]));
        curves[c]->KeyModifyEnd();
    }
    for (VFCurve* curve : scratch)
        curve->Destroy();
    return true;
}
