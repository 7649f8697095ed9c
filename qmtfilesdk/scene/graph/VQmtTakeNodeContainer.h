#pragma once

#include "object/VQmtObject.h"

// An object that can be animated: it holds one take node per take.
class VQmtTakeNodeContainer : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtTakeNodeContainer, VQmtObject)

public:
    VQmtTakeNodeContainer* GetTakeNodeContainer() override;
    // Updates the property's curves in the take from its current value.
    virtual void UpdateFCurveFromProperty(VQmtProperty& property, VQmtTakeNode* takeNode);

protected:
    VQmtTakeNodeContainer(VQmtSdkManager& manager, const char* name);
    ~VQmtTakeNodeContainer() override;
};
