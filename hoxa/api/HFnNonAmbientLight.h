#pragma once

#include "api/HFnLight.h"
#include "api/HColor.h"

// Function set of lights with a position or direction: their decay rate
// (0 none, 1 linear, 2 quadratic, 3 cubic).
class HFnNonAmbientLight : public HFnLight
{
public:
    HFnNonAmbientLight() = default;
    explicit HFnNonAmbientLight(const HObject& object, HStatus* status = nullptr);
    explicit HFnNonAmbientLight(const HDagPath& path, HStatus* status = nullptr);

    HFn::Type type() const override;
    short decayRate(HStatus* status = nullptr) const;
    HStatus setDecayRate(short value);
};
