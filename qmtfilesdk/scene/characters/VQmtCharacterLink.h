#pragma once

#include "base/core/VString.h"
#include "base/math/VPLTransform.h"
#include "base/math/VQmtVector4.h"
#include "object/properties/VQmtProperty.h"
#include "scene/attributes/VQmtLimits.h"

class VQmtNode;

// Which scene node plays one body-node id of a character, and how: a name
// kept for the id, offsets and an optional rotation space. A plain value;
// copies carry the twelve value fields, never the property fronts (the
// last six members), which stay bound to whatever the holder bound them to.
class VQmtCharacterLink
{
public:
    VQmtCharacterLink();
    // The values of the other link; the fronts of the new link stay empty.
    VQmtCharacterLink(const VQmtCharacterLink& other);
    // Copies the values; the fronts stay as they are.
    VQmtCharacterLink& operator=(const VQmtCharacterLink& other);

    // A link is set when it has a node or a template name.
    bool IsSet() const;
    // Back to the values of a new link; unbinds mLinvOduzadod (the property
    // itself is untouched) and keeps the other fronts.
    void Reset();

    VQmtNode* mNode;
    VString mTemplateName;
    VQmtVector4 mTOffset;
    VQmtVector4 mROffset;
    VQmtVector4 mSOffset;
    VQmtVector4 mParentROffset;
    bool mHasRotationSpace;

private:
    VPLTransform::LimitRecord mLimitRecord; // what mRotationLimits works on

public:
    VQmtLimits mRotationLimits;
    VQmtVector4 mPreRotation;
    VQmtVector4 mPostRotation;
    int mRotationOrder;
    double mAxisLength;

    // The owning character's link property of this id.
    VQmtProperty mLinvOduzadod;
    // Optional properties mirroring the values of the same name.
    VQmtProperty mTOffsetProperty;
    VQmtProperty mROffsetProperty;
    VQmtProperty mSOffsetProperty;
    VQmtProperty mParentROffsetProperty;
    VQmtProperty mTemplateNameProperty;
};
