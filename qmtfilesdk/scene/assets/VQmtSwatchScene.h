#pragma once

#include "base/core/VString.h"
#include "object/VQmtObject.h"
#include "object/properties/VQmtTypedProperty.h"

// A small scene in which assets of one kind are rendered as preview swatches:
// its file and render settings by URL, a description, the internal type of
// the assets it shows and, optionally, the names of the only assets it
// renders (separated by ':').
class VQmtSwatchScene : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtSwatchScene, VQmtObject)

public:
    enum ERender
    {
        eCannotRender = 0,
        eCanRender = 1,
        eTypeMatchesButNotListed = 2,
    };

    int Compare(VQmtObject* other, eQmtCompare mode) override;
    // Kind 1 derives from this scene, kind 2 is a new one of the same name
    // with its values.
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;
    bool ConstructProperties(bool forceSet) override;

    // The object part and every property value.
    VQmtSwatchScene& operator=(const VQmtSwatchScene& other);

    // Whether the scene renders the asset (a reference is followed to the
    // object it refers to, a bounded number of steps): 0 no, 1 yes, 2 the
    // asset's "InternalType" is the scene's but its name is not listed in
    // "asset_render".
    int CanRenderAsset(const VQmtObject* asset) const;

    VQmtTypedProperty<VString> Scene;
    VQmtTypedProperty<VString> Settings;
    VQmtTypedProperty<VString> Description;
    VQmtTypedProperty<VString> AssetType;
    VQmtTypedProperty<VString> AssetRender;

protected:
    VQmtSwatchScene(VQmtSdkManager& manager, const char* name);
    ~VQmtSwatchScene() override;
};
