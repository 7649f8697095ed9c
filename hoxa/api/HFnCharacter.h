#pragma once

#include "api/HFnSet.h"
#include "api/HPlugArray.h"

// Function set of character sets: a set whose members are the plugs it
// animates. Attaches to character nodes only, so constructing it tells
// whether a node is a character.
class HFnCharacter : public HFnSet
{
public:
    HFnCharacter() = default;
    explicit HFnCharacter(const HObject& object, HStatus* status = nullptr);

    HFn::Type type() const override;

    HStatus getMemberPlugs(HPlugArray& plugs) const;
    HStatus addCurveAnimation(const HPlug& plug);
};
