/*
 * Reads and writes one limit record through mRecord, which points either at a record the caller
 * keeps or at the one held in mOwnRecord. Switches are bits in the record's mFlags, while the
 * bounds sit in mMin and mMax. Each setter reports TransformChanged before it writes, and the
 * getters and Apply leave the record as it is.
 */
#include "scene/attributes/VQmtLimits.h"

#include "scene/graph/VQmtNode_internal.h"

VQmtLimits::VQmtLimits(VPLTransform::LimitRecord* record) : mRecord(record) {}

// mOwnRecord is declared before mRecord in the class, so it is already built when mRecord takes
// its pointer; swapping the two members would break this.
VQmtLimits::VQmtLimits(ELimitKind kind)
    : mOwnRecord(new VPLTransform::LimitRecord(kind == eScaling ? 1.0 : 0.0)), mRecord(mOwnRecord.get())
{
}

VQmtLimits& VQmtLimits::operator=(const VQmtLimits& other)
{
    // The values are copied, not the pointer, so a view stays on its own record. Two views of the
    // same record count as equal, and no change is reported for them.
    if (this != &other && mRecord != other.mRecord) {
        VQmtNode_internal::TransformChanged();
        mRecord->mFlags = other.mRecord->mFlags;
        mRecord->mMin = other.mRecord->mMin;
        mRecord->mMax = other.mRecord->mMax;
    }
    return *this;
}

bool VQmtLimits::GetActive() const
{
    return (mRecord->mFlags & VPLTransform::eLIMIT_ACTIVE) != 0;
}

void VQmtLimits::SetActive(bool active)
{
    VQmtNode_internal::TransformChanged();
    if (active) {
        mRecord->mFlags |= VPLTransform::eLIMIT_ACTIVE;
    } else {
        mRecord->mFlags &= ~static_cast<uint32_t>(VPLTransform::eLIMIT_ACTIVE);
    }
}

void VQmtLimits::GetLimitMinActive(bool& x, bool& y, bool& z) const
{
    x = (mRecord->mFlags & VPLTransform::eLIMIT_MIN_X) != 0;
    y = (mRecord->mFlags & VPLTransform::eLIMIT_MIN_Y) != 0;
    z = (mRecord->mFlags & VPLTransform::eLIMIT_MIN_Z) != 0;
}

void VQmtLimits::GetLimitMaxActive(bool& x, bool& y, bool& z) const
{
    x = (mRecord->mFlags & VPLTransform::eLIMIT_MAX_X) != 0;
    y = (mRecord->mFlags & VPLTransform::eLIMIT_MAX_Y) != 0;
    z = (mRecord->mFlags & VPLTransform::eLIMIT_MAX_Z) != 0;
}

void VQmtLimits::SetBits(unsigned int first, bool x, bool y, bool z)
{
    VQmtNode_internal::TransformChanged();
    const bool values[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        // Relies on the X, Y and Z bits lying next to each other in that order: for i = 2, the X
        // bit shifted twice is the Z bit.
        const uint32_t bit = first << i;
        if (values[i]) {
            mRecord->mFlags |= bit;
        } else {
            mRecord->mFlags &= ~bit;
        }
    }
}

void VQmtLimits::SetLimitMinActive(bool x, bool y, bool z)
{
    SetBits(VPLTransform::eLIMIT_MIN_X, x, y, z);
}

void VQmtLimits::SetLimitMaxActive(bool x, bool y, bool z)
{
    SetBits(VPLTransform::eLIMIT_MAX_X, x, y, z);
}

bool VQmtLimits::HasAxisLimit() const
{
    const uint32_t axes = VPLTransform::eLIMIT_MIN_X | VPLTransform::eLIMIT_MIN_Y | VPLTransform::eLIMIT_MIN_Z |
                          VPLTransform::eLIMIT_MAX_X | VPLTransform::eLIMIT_MAX_Y | VPLTransform::eLIMIT_MAX_Z;
    return (mRecord->mFlags & axes) != 0;
}

VQmtVector4 VQmtLimits::GetLimitMin() const
{
    return VQmtVector4(mRecord->mMin[0], mRecord->mMin[1], mRecord->mMin[2], 0.0);
}

VQmtVector4 VQmtLimits::GetLimitMax() const
{
    return VQmtVector4(mRecord->mMax[0], mRecord->mMax[1], mRecord->mMax[2], 0.0);
}

void VQmtLimits::SetLimitMin(VQmtVector4 value)
{
    VQmtNode_internal::TransformChanged();
    for (int i = 0; i < 3; ++i) {
        mRecord->mMin[i] = value[i];
    }
}

void VQmtLimits::SetLimitMax(VQmtVector4 value)
{
    VQmtNode_internal::TransformChanged();
    for (int i = 0; i < 3; ++i) {
        mRecord->mMax[i] = value[i];
    }
}

// Tests the axis switches only, so it also clamps while GetActive is false. With minimum 5 and
// maximum 3 both switched on, a value of 4 is raised to 5 and then lowered to 3.
void VQmtLimits::Apply(VQmtVector4& value) const
{
    if (!HasAxisLimit()) {
        return;
    }
    for (int i = 0; i < 3; ++i) {
        if ((mRecord->mFlags & (VPLTransform::eLIMIT_MIN_X << i)) != 0 && value[i] < mRecord->mMin[i]) {
            value[i] = mRecord->mMin[i];
        }
        if ((mRecord->mFlags & (VPLTransform::eLIMIT_MAX_X << i)) != 0 && value[i] > mRecord->mMax[i]) {
            value[i] = mRecord->mMax[i];
        }
    }
}
