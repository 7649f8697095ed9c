#pragma once

#include "scene/graph/VQmtNodeAttribute.h"

// A marker: a standard marker, an optical marker or an FK or IK effector.
class VQmtMarker : public VQmtNodeAttribute
{
    QMT_OBJECT_DECLARE(VQmtMarker, VQmtNodeAttribute)

public:
    enum EType
    {
        eStandard = 0,
        eOptical = 1,
        eFK_Effector = 2,
        eIK_Effector = 3,
    };

    EAttributeType GetAttributeType() const override;
    VString GetTypeName() const override;
    VStringList GetTypeFlags() const override;

    void SetType(EType type);
    EType GetType() const;

protected:
    VQmtMarker(VQmtSdkManager& manager, const char* name);
    ~VQmtMarker() override;

private:
    EType mType;
};
