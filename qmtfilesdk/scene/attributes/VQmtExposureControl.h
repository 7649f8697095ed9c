#pragma once

#include "object/VQmtObject.h"

// The exposure settings of a camera's rendering. It has no behaviour and no
// properties of its own: it carries the properties (dynamic ones included)
// and flags that a file gives it.
class VQmtExposureControl : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtExposureControl, VQmtObject)

public:
    int Compare(VQmtObject* other, eQmtCompare mode) override;
    // Kind 1 is a twin deriving its values from this object; kind 2 a new
    // object of the same name with this object's base part, its properties
    // at the class defaults; any other kind nothing.
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;
    using VQmtObject::Construct;
    virtual void Construct(const VQmtExposureControl* from);

protected:
    VQmtExposureControl(VQmtSdkManager& manager, const char* name);
    ~VQmtExposureControl() override;
};
