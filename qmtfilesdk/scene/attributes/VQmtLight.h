#pragma once

#include "scene/graph/VQmtNodeAttribute.h"

// A light: its intensity and how it decays with distance.
class VQmtLight : public VQmtNodeAttribute
{
    QMT_OBJECT_DECLARE(VQmtLight, VQmtNodeAttribute)

public:
    enum EDecayType
    {
        eNone = 0,
        eLinear = 1,
        eQuadratic = 2,
        eCubic = 3,
    };

    EAttributeType GetAttributeType() const override;
    VString GetTypeName() const override;
    VStringList GetTypeFlags() const override;
    bool ConstructProperties(bool forceSet) override;

    VQmtTypedProperty<double> Intensity;
    VQmtTypedProperty<int> DecayType;

protected:
    VQmtLight(VQmtSdkManager& manager, const char* name);
    ~VQmtLight() override;
};
