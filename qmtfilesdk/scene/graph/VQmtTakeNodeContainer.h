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

    // The take nodes of the object, one per take; none until takes are made.
    virtual int GetTakeNodeCount() const;
    virtual VQmtTakeNode* GetTakeNode(int index) const;
    // Creates a take node of that name; null when none could be made.
    virtual VQmtTakeNode* CreateTakeNode(char* name);
    // Creates the property's curve node in every take node of that name.
    virtual void CreateVFCurveNodeProperty(VQmtProperty* property, const char* takeName);

protected:
    VQmtTakeNodeContainer(VQmtSdkManager& manager, const char* name);
    ~VQmtTakeNodeContainer() override;
};
