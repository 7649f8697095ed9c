#pragma once

#include "object/VQmtObject.h"

#include <memory>

class VQmtSwatchScene;

// Base of the objects that make previews (an image showing an asset, say)
// of one target object, optionally rendered in a swatch scene. Previews are
// cached by the SDK manager's preview manager: GetPreview returns the preview
// already made for the same target, swatch scene, target update id and
// generator settings, counting one more reference; ReleasePreview drops one
// and destroys the preview with the last.
class VQmtPreviewGenerator : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtPreviewGenerator, VQmtObject)

public:
    // Handed unchanged to GeneratePreview; a generator that can stop early
    // asks it whether to.
    class AbortCallback
    {
    public:
        virtual ~AbortCallback() {}
        virtual bool ShouldAbort() { return false; }
    };

    void SetTarget(const VQmtObject* target);
    const VQmtObject* GetTarget() const;
    void SetSwatchScene(const VQmtSwatchScene* swatchScene);
    const VQmtSwatchScene* GetOptionalSwatchScene() const;

    VQmtObject* GetPreview(AbortCallback* abortCallback);
    // False for a preview that is not cached or no longer referenced.
    bool ReleasePreview(const VQmtObject* preview);
    bool DestroyPreview(VQmtObject* preview);

    // A new preview object, or null. Concrete generators make one; the base
    // classes, which the registry cannot create, make nothing.
    virtual VQmtObject* GeneratePreview(AbortCallback* abortCallback);
    // Called when a reference to a preview is released; true by default.
    virtual bool SpecificReleasePreview(const VQmtObject* preview);
    // Destroys the preview (the default destroys the object).
    virtual bool SpecificDestroyPreview(VQmtObject* preview);

    // Only kind 2: a new generator of this class and name carrying every
    // property (reference properties without values).
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;
    // Equal settings: the same property names, data types and values, in the
    // same order and number (reference properties are not compared).
    int Compare(VQmtObject* other, eQmtCompare mode) override;

protected:
    VQmtPreviewGenerator(VQmtSdkManager& manager, const char* name);
    ~VQmtPreviewGenerator() override;

private:
    struct Record
    {
        const VQmtObject* mTarget = nullptr;
        const VQmtSwatchScene* mSwatchScene = nullptr;
    };
    std::unique_ptr<Record> mRecord;
};
