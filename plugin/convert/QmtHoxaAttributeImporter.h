#pragma once

#include "api/HPlug.h"
#include "object/properties/VQmtProperty.h"

namespace QmtHoxaAttribute {

// Writes the value of one property onto one existing host plug.
class AttributeImporter
{
public:
    AttributeImporter() = default;
    virtual ~AttributeImporter() = default;

    // False for an invalid property, a null plug or a failed write; values
    // the host attribute cannot take (enumerations, times, references...)
    // change nothing and answer true.
    virtual bool PropertyToAttribute(const VQmtProperty& property, const HPlug& plug);
};

} // namespace QmtHoxaAttribute
