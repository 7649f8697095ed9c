#pragma once

#include "base/core/VError.h"
#include "scene/graph/VQmtTakeNodeContainer.h"

// An animatable object outside the node hierarchy that carries only what a
// file gives it (properties and takes); written back under its type name.
class VQmtGenericNode : public VQmtTakeNodeContainer
{
    QMT_OBJECT_DECLARE(VQmtGenericNode, VQmtTakeNodeContainer)

public:
    int Compare(VQmtObject* other, eQmtCompare mode) override;
    // Kind 1 derives from this node, kind 2 copies its properties, takes and
    // error state; both keep its name and are connected to the container
    // when one is given.
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;
    VString GetTypeName() const override;
    VStringList GetTypeFlags() const override;

    // The errors of the take operations.
    VError& GetError();
    int GetLastErrorID() const;
    const char* GetLastErrorString() const;

protected:
    VQmtGenericNode(VQmtSdkManager& manager, const char* name);
    ~VQmtGenericNode() override;

private:
    VError mError;
};
