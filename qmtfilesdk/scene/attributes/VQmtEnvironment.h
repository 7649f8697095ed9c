#pragma once

#include "object/VQmtObject.h"

// The environment a scene is rendered in. Whether it lights the scene is a
// "ProvidesLighting" property that files or callers add.
class VQmtEnvironment : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtEnvironment, VQmtObject)

public:
    int Compare(VQmtObject* other, eQmtCompare mode) override;
    // Kind 1 derives from this environment, kind 2 is a copy; both keep its
    // name and are connected to the container when one is given.
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;

    // The value of "ProvidesLighting", false without that property.
    bool ProvidesLighting() const;
    // The name and every property value of the other environment.
    VQmtEnvironment& operator=(const VQmtEnvironment& other);

protected:
    VQmtEnvironment(VQmtSdkManager& manager, const char* name);
    ~VQmtEnvironment() override;
};
