/*
 * Declares the common base for parts of a deformer, which adds a multi-layer flag and an error
 * object to a take node container. A derived class names its kind through GetSubDeformerType.
 */
#pragma once

#include "base/containers/VStringList.h"
#include "base/core/VError.h"
#include "scene/graph/VQmtTakeNodeContainer.h"

// Base of the parts of a deformer (the clusters of a skin).
class VQmtSubDeformer : public VQmtTakeNodeContainer
{
    QMT_OBJECT_DECLARE(VQmtSubDeformer, VQmtTakeNodeContainer)

public:
    enum ESubDeformerType
    {
        eUNIDENTIFIED = 0,
        eCLUSTER = 1,
    };

    virtual ESubDeformerType GetSubDeformerType() const;
    VString GetTypeName() const override;
    VStringList GetTypeFlags() const override;
    int Compare(VQmtObject* other, eQmtCompare mode) override;

    void SetMultiLayer(bool multiLayer) { mMultiLayer = multiLayer; }
    bool GetMultiLayer() const { return mMultiLayer; }

    VError& GetError() { return mError; }
    int GetLastErrorID() const { return mError.GetLastErrorID(); }
    const char* GetLastErrorString() const { return mError.GetLastErrorString(); }

protected:
    VQmtSubDeformer(VQmtSdkManager& manager, const char* name);
    ~VQmtSubDeformer() override;

private:
    // The constructor hands the address of this member to the base class, so it has to stay a
    // member that lives as long as the object.
    VError mError;
    bool mMultiLayer;
};
