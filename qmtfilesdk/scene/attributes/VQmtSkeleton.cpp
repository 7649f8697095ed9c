/*
 * Keeps a skeleton attribute whose type is a plain member, while size, limb length and colour are
 * properties. The type decides which setters take effect, so it has to be set before the length or
 * the colour. Four marks record that a value was given through these setters; writing a property
 * directly leaves its mark alone. Reset, Clone and operator= must therefore handle type, marks and
 * properties together.
 */
#include "scene/attributes/VQmtSkeleton.h"

#include "object/VQmtSdkManager.h"
#include "scene/attributes/QmtCloneHelpers.h"
#include "object/datatypes/QmtDataTypes.h"

QMT_OBJECT_IMPLEMENT(VQmtSkeleton)

const char* VQmtSkeleton::sSize = "Size";
const char* VQmtSkeleton::sLimbLength = "LimbLength";
const double VQmtSkeleton::sDefaultSize = 100.0;
const double VQmtSkeleton::sDefaultLimbLength = 1.0;

namespace {

const qmtVectorTemplate3<double> kDefaultLimbNodeColor(0.8, 0.8, 0.8);

// The one rule for which types carry a colour; it governs setting, copying and saving it.
bool HasColor(VQmtSkeleton::ESkeletonType type)
{
    return type == VQmtSkeleton::eLimb || type == VQmtSkeleton::eLimbNode;
}

} // namespace

VQmtSkeleton::VQmtSkeleton(VQmtSdkManager& manager, const char* name)
    : VQmtNodeAttribute(manager, name), mSkeletonType(eRoot), mLimbLengthIsSet(false), mLimbNodeSizeIsSet(false),
      mLimbNodeColorIsSet(false), mSkeletonTypeIsSet(false)
{
}

VQmtSkeleton::~VQmtSkeleton() {}

bool VQmtSkeleton::ConstructProperties(bool forceSet)
{
    VQmtNodeAttribute::ConstructProperties(forceSet);
    Size.StaticInit(this, sSize, DTDouble, sDefaultSize, forceSet, QmtPropertyFlags::eNone);
    LimbLength.StaticInit(this, sLimbLength, DTDouble, sDefaultLimbLength, forceSet, QmtPropertyFlags::eNone);
    LimbLength.ModifyFlag(QmtPropertyFlags::eUIHidden, true);
    return true;
}

void VQmtSkeleton::Construct(const VQmtTakeNodeContainer* from)
{
    // A source of another class becomes null in the cast and is treated like no source, which
    // means a full reset.
    Construct(dynamic_cast<const VQmtSkeleton*>(from));
}

void VQmtSkeleton::Construct(const VQmtSkeleton* from)
{
    VQmtNodeAttribute::Construct(static_cast<const VQmtTakeNodeContainer*>(from));
    // With a source, the property values are left alone, but the type still returns to eRoot and
    // the marks are cleared. Clone puts those back for a reference clone.
    Reset(from == nullptr);
}

int VQmtSkeleton::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtObject::Compare(other, mode);
    return 0;
}

VQmtObject* VQmtSkeleton::Clone(VQmtObject* container, ECloneType type) const
{
    VQmtSkeleton* clone = QmtMakeClone(*this, type, GetName());
    if (clone != nullptr && type == eReferenceClone) {
        // Type and marks are not properties, so a reference clone gets them by hand.
        // UpdateColorSavable reads the type and has to come after it.
        clone->mSkeletonType = mSkeletonType;
        clone->UpdateColorSavable();
        clone->mSkeletonTypeIsSet = mSkeletonTypeIsSet;
        clone->mLimbLengthIsSet = mLimbLengthIsSet;
        clone->mLimbNodeSizeIsSet = mLimbNodeSizeIsSet;
        clone->mLimbNodeColorIsSet = mLimbNodeColorIsSet;
    } else if (clone != nullptr) {
        *clone = *this;
    }
    return QmtConnectClone(container, clone);
}

void VQmtSkeleton::UpdateColorSavable()
{
    // For eRoot HasColor is false, so the colour is flagged as not savable; for eLimb the flag is
    // taken off again.
    Color.ModifyFlag(QmtPropertyFlags::eNotSavable, !HasColor(mSkeletonType));
}

void VQmtSkeleton::Reset(bool full)
{
    // Set first, because UpdateColorSavable below works from the type.
    mSkeletonType = eRoot;
    if (full) {
        Color.Set(kDefaultLimbNodeColor);
        UpdateColorSavable();
        Size.Set(sDefaultSize);
        LimbLength.Set(sDefaultLimbLength);
    }
    mLimbLengthIsSet = false;
    mLimbNodeSizeIsSet = false;
    mLimbNodeColorIsSet = false;
    mSkeletonTypeIsSet = false;
}

VQmtSkeleton& VQmtSkeleton::operator=(const VQmtSkeleton& other)
{
    // Assigning to itself must stop here, as Reset would otherwise destroy the values about to be
    // copied.
    if (&other == this) {
        return *this;
    }
    Reset(true);
    // Comes before the length and colour setters, which would refuse their values while the type
    // is still the eRoot left by Reset.
    SetSkeletonType(other.mSkeletonType);
    SetLimbNodeSize(other.GetLimbNodeSize());
    if (other.mSkeletonType == eLimb) {
        SetLimbLength(other.GetLimbLength());
    }
    if (HasColor(other.mSkeletonType)) {
        SetLimbNodeColor(other.GetLimbNodeColor());
    }
    // A copy carries every value, also those that the type does not use.
    LimbLength.Set(other.LimbLength.Get());
    Color.Set(other.Color.Get());
    // The marks are copied last because the setters above raise them: if the size of the source
    // was never set, SetLimbNodeSize has still made the mark true here, and this brings it back to
    // false.
    mSkeletonTypeIsSet = other.mSkeletonTypeIsSet;
    mLimbLengthIsSet = other.mLimbLengthIsSet;
    mLimbNodeSizeIsSet = other.mLimbNodeSizeIsSet;
    mLimbNodeColorIsSet = other.mLimbNodeColorIsSet;
    return *this;
}

VQmtNodeAttribute::EAttributeType VQmtSkeleton::GetAttributeType() const
{
    return eSkeleton;
}

VString VQmtSkeleton::GetTypeName() const
{
    switch (mSkeletonType) {
    case eRoot:
    // An effector shares the name "Root", so the type name alone does not tell the two apart.
    case eEffector:
        return VString("Root");
    case eLimb:
        return VString("Limb");
    case eLimbNode:
        return VString("LimbNode");
    default:
        return VString("");
    }
}

VStringList VQmtSkeleton::GetTypeFlags() const
{
    VStringList flags;
    if (mSkeletonType == eLimb || mSkeletonType == eLimbNode) {
        flags.Add("Skeleton");
    } else if (mSkeletonType == eRoot || mSkeletonType == eEffector) {
        flags.Add("Null");
        flags.Add("Skeleton");
        flags.Add("Root");
    }
    return flags;
}

void VQmtSkeleton::SetSkeletonType(ESkeletonType type)
{
    mSkeletonType = type;
    mSkeletonTypeIsSet = true;
    UpdateColorSavable();
}

VQmtSkeleton::ESkeletonType VQmtSkeleton::GetSkeletonType() const
{
    return mSkeletonType;
}

bool VQmtSkeleton::GetSkeletonTypeIsSet() const
{
    return mSkeletonTypeIsSet;
}

VQmtSkeleton::ESkeletonType VQmtSkeleton::GetSkeletonTypeDefaultValue() const
{
    return eRoot;
}

bool VQmtSkeleton::SetLimbLength(double length)
{
    // Other types, eLimbNode included, get false, with both value and mark unchanged.
    if (mSkeletonType != eLimb) {
        return false;
    }
    LimbLength.Set(length);
    mLimbLengthIsSet = true;
    return true;
}

double VQmtSkeleton::GetLimbLength() const
{
    // Not bound to the type, unlike the setter: a root also returns its stored length.
    return LimbLength.Get();
}

bool VQmtSkeleton::GetLimbLengthIsSet() const
{
    return mLimbLengthIsSet;
}

double VQmtSkeleton::GetLimbLengthDefaultValue() const
{
    return sDefaultLimbLength;
}

bool VQmtSkeleton::SetLimbNodeSize(double size)
{
    Size.Set(size);
    mLimbNodeSizeIsSet = true;
    // The size applies to every type, so this setter never refuses.
    return true;
}

double VQmtSkeleton::GetLimbNodeSize() const
{
    return Size.Get();
}

bool VQmtSkeleton::GetLimbNodeSizeIsSet() const
{
    return mLimbNodeSizeIsSet;
}

double VQmtSkeleton::GetLimbNodeSizeDefaultValue() const
{
    return sDefaultSize;
}

bool VQmtSkeleton::SetLimbNodeColor(const VQmtColor& color)
{
    if (!HasColor(mSkeletonType)) {
        return false;
    }
    // The property holds three components, so alpha is dropped: a colour of 0.2, 0.4, 0.6 with
    // alpha 0.5 comes back from GetLimbNodeColor with alpha 1.
    Color.Set(qmtVectorTemplate3<double>(color.mRed, color.mGreen, color.mBlue));
    mLimbNodeColorIsSet = true;
    return true;
}

VQmtColor VQmtSkeleton::GetLimbNodeColor() const
{
    const qmtVectorTemplate3<double> value = Color.Get();
    return VQmtColor(value[0], value[1], value[2], 1.0);
}

bool VQmtSkeleton::GetLimbNodeColorIsSet() const
{
    return mLimbNodeColorIsSet;
}

VQmtColor VQmtSkeleton::GetLimbNodeColorDefaultValue() const
{
    // The same constant that a full Reset writes, so the two cannot drift apart.
    return VQmtColor(kDefaultLimbNodeColor[0], kDefaultLimbNodeColor[1], kDefaultLimbNodeColor[2], 1.0);
}
