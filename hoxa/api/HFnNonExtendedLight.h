#pragma once

#include "api/HFnNonAmbientLight.h"
#include "api/HColor.h"

// Function set of the lights that are not volumes.
class HFnNonExtendedLight : public HFnNonAmbientLight
{
public:
    HFnNonExtendedLight() = default;
    explicit HFnNonExtendedLight(const HObject& object, HStatus* status = nullptr);
    explicit HFnNonExtendedLight(const HDagPath& path, HStatus* status = nullptr);

    HFn::Type type() const override;
};
