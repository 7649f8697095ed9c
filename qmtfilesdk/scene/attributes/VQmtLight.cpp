#include "scene/attributes/VQmtLight.h"

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"

QMT_OBJECT_IMPLEMENT(VQmtLight)

VQmtLight::VQmtLight(VQmtSdkManager& manager, const char* name)
    : VQmtNodeAttribute(manager, name)
{
}

VQmtLight::~VQmtLight()
{
}

bool VQmtLight::ConstructProperties(bool forceSet)
{
    VQmtNodeAttribute::ConstructProperties(forceSet);
    const QmtPropertyFlags::eQmtPropertyFlags animated =
        static_cast<QmtPropertyFlags::eQmtPropertyFlags>(QmtPropertyFlags::eAnimatable | QmtPropertyFlags::eAnimated);
    Intensity.StaticInit(this, "Intensity", DTDouble, 100.0, forceSet, animated);
    DecayType.StaticInit(this, "DecayType", DTEnum, 0, forceSet, QmtPropertyFlags::eNone);
    for (const char* value : {"None", "Linear", "Quadratic", "Cubic"}) {
        DecayType.AddEnumValue(value);
    }
    return true;
}

VQmtNodeAttribute::EAttributeType VQmtLight::GetAttributeType() const
{
    return eLight;
}

VString VQmtLight::GetTypeName() const
{
    return VString("Light");
}

VStringList VQmtLight::GetTypeFlags() const
{
    VStringList flags;
    flags.Add("Light");
    return flags;
}
