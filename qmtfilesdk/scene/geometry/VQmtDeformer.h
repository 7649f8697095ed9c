#pragma once

#include "base/containers/VStringList.h"
#include "base/core/VError.h"
#include "scene/graph/VQmtTakeNodeContainer.h"

// Base of the deformers of geometry (skins, vertex-cache players). A bare
// deformer has no clone of its own; the deformer classes make theirs.
class VQmtDeformer : public VQmtTakeNodeContainer
{
    QMT_OBJECT_DECLARE(VQmtDeformer, VQmtTakeNodeContainer)

public:
    enum EDeformerType
    {
        eUNIDENTIFIED = 0,
        eSKIN = 1,
        eVERTEX_CACHE = 2,
    };

    virtual EDeformerType GetDeformerType() const;
    VString GetTypeName() const override;
    VStringList GetTypeFlags() const override;
    int Compare(VQmtObject* other, eQmtCompare mode) override;

    // Set by the version-5 reader; nothing else reads it.
    void SetMultiLayer(bool multiLayer) { mMultiLayer = multiLayer; }
    bool GetMultiLayer() const { return mMultiLayer; }

    VError& GetError() { return mError; }
    int GetLastErrorID() const { return mError.GetLastErrorID(); }
    const char* GetLastErrorString() const { return mError.GetLastErrorString(); }

protected:
    VQmtDeformer(VQmtSdkManager& manager, const char* name);
    ~VQmtDeformer() override;

private:
    VError mError;
    bool mMultiLayer;
};
