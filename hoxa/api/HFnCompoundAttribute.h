#pragma once

#include "api/HFnAttribute.h"

// Compound attributes: a group of child attributes.
class HFnCompoundAttribute : public HFnAttribute
{
public:
    HFnCompoundAttribute() = default;
    explicit HFnCompoundAttribute(const HObject& object, HStatus* status = nullptr);

    HFn::Type type() const override;

    HObject create(const HString& longName, const HString& shortName, HStatus* status = nullptr);
    // Adds a free attribute as the next child (not one already in a tree).
    HStatus addChild(const HObject& child);
    unsigned int numChildren(HStatus* status = nullptr) const;
    HObject child(unsigned int index, HStatus* status = nullptr) const;
};
