#pragma once

#include "scene/geometry/VQmtDeformer.h"
#include "object/properties/VQmtTypedProperty.h"

class VQmtCache;

// A deformer that plays one channel of a cache object on the geometry it is
// attached to. The cache is the deformer's first source object of class
// VQmtCache (at most one is meant to be connected); the deformer holds the
// channel's name and whether playback is on.
class VQmtVertexCacheDeformer : public VQmtDeformer
{
    QMT_OBJECT_DECLARE(VQmtVertexCacheDeformer, VQmtDeformer)

public:
    static const char* const ChannelPropertyName; // "ChannelName"
    static const char* const ActivePropertyName;  // "Active"

    EDeformerType GetDeformerType() const override;
    VString GetTypeName() const override;
    VStringList GetTypeFlags() const override;
    int Compare(VQmtObject* other, eQmtCompare mode) override;

    bool IsActive() const;
    void SetActive(bool active);
    VString GetCacheChannel() const;
    void SetCacheChannel(const char* channel);

    VQmtCache* GetCache() const;
    // Replaces every connected cache by the given one; null changes nothing.
    void SetCache(VQmtCache* cache);
    void ClearCacheConnections();

    // Takes the other deformer's flag and channel, its cache (shared, not
    // copied; this one's stays when the other has none) and its takes.
    VQmtVertexCacheDeformer& operator=(const VQmtVertexCacheDeformer& source);

    // Kind 1 derives the copy from this deformer, kind 2 makes a deformer
    // of the same name assigned from this one. Any other kind gives null.
    // The copy becomes a source of the container when one is given.
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;

    bool ConstructProperties(bool forceSet) override;

protected:
    VQmtVertexCacheDeformer(VQmtSdkManager& manager, const char* name);
    ~VQmtVertexCacheDeformer() override;

private:
    VQmtTypedProperty<VString> mChannel;
    VQmtTypedProperty<bool> mActive;
};
