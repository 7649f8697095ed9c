/*
 * Implements a deformer whose cache is a connected source object, while the channel name and the
 * active flag are properties. SetCache keeps a single cache by clearing the old connections before
 * making the new one. Cloning in full goes through the assignment operator, so state added to the
 * class has to be copied there to reach the clones.
 */
#include "scene/geometry/VQmtVertexCacheDeformer.h"

#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtCache.h"

QMT_OBJECT_IMPLEMENT(VQmtVertexCacheDeformer)

const char* const VQmtVertexCacheDeformer::ChannelPropertyName = "ChannelName";
const char* const VQmtVertexCacheDeformer::ActivePropertyName = "Active";

VQmtVertexCacheDeformer::VQmtVertexCacheDeformer(VQmtSdkManager& manager, const char* name)
    : VQmtDeformer(manager, name)
{
}

VQmtVertexCacheDeformer::~VQmtVertexCacheDeformer() {}

bool VQmtVertexCacheDeformer::ConstructProperties(bool forceSet)
{
    VQmtDeformer::ConstructProperties(forceSet);
    // Only the active flag below is given a default value, true, and the force argument.
    mChannel.StaticInit(this, ChannelPropertyName, DTString, QmtPropertyFlags::eNone);
    mActive.StaticInit(this, ActivePropertyName, DTBool, true, forceSet);
    return true;
}

VQmtDeformer::EDeformerType VQmtVertexCacheDeformer::GetDeformerType() const
{
    return eVERTEX_CACHE;
}

VString VQmtVertexCacheDeformer::GetTypeName() const
{
    return VString("VertexCacheDeformer");
}

VStringList VQmtVertexCacheDeformer::GetTypeFlags() const
{
    VStringList flags;
    flags.Add("Deformer");
    return flags;
}

int VQmtVertexCacheDeformer::Compare(VQmtObject*, eQmtCompare)
{
    return 0;
}

bool VQmtVertexCacheDeformer::IsActive() const
{
    return mActive.Get();
}

void VQmtVertexCacheDeformer::SetActive(bool active)
{
    mActive.Set(active);
}

VString VQmtVertexCacheDeformer::GetCacheChannel() const
{
    return mChannel.Get();
}

// A null channel is stored as an empty string.
void VQmtVertexCacheDeformer::SetCacheChannel(const char* channel)
{
    mChannel.Set(VString(channel != nullptr ? channel : ""));
}

VQmtCache* VQmtVertexCacheDeformer::GetCache() const
{
    return static_cast<VQmtCache*>(GetRootProperty().GetSrcObject(VQmtCache::ClassId, 0));
}

// Null returns before anything is disconnected; to detach the cache, call ClearCacheConnections.
void VQmtVertexCacheDeformer::SetCache(VQmtCache* cache)
{
    if (cache == nullptr)
        return;
    ClearCacheConnections();
    GetRootProperty().ConnectSrcObject(cache, 0);
}

void VQmtVertexCacheDeformer::ClearCacheConnections()
{
    // Each disconnection moves the next cache to index 0, so the same index is read until none is
    // left. A refused disconnection ends the loop, which would otherwise fetch the same cache
    // forever.
    while (VQmtObject* cache = GetRootProperty().GetSrcObject(VQmtCache::ClassId, 0)) {
        if (!GetRootProperty().DisconnectSrcObject(cache))
            break;
    }
}

VQmtVertexCacheDeformer& VQmtVertexCacheDeformer::operator=(const VQmtVertexCacheDeformer& source)
{
    if (&source == this)
        return *this;
    SetActive(source.IsActive());
    SetCacheChannel(source.GetCacheChannel());
    if (VQmtCache* cache = source.GetCache())
        SetCache(cache);
    // This calls the assignment of the take node container, not of the deformer class, so the
    // multi-layer flag and the error are copied separately below.
    VQmtTakeNodeContainer::operator=(source);
    SetMultiLayer(source.GetMultiLayer());
    GetError() = const_cast<VQmtVertexCacheDeformer&>(source).GetError();
    return *this;
}

VQmtObject* VQmtVertexCacheDeformer::Clone(VQmtObject* container, ECloneType type) const
{
    VQmtVertexCacheDeformer* clone = nullptr;
    if (type == eReferenceClone) {
        clone = CreateForClone(GetQmtSdkManager(), GetName(), this);
    } else if (type == eFullClone) {
        clone = Create(GetQmtSdkManager(), GetName());
        if (clone != nullptr)
            *clone = *this;
    }
    if (clone != nullptr && container != nullptr)
        container->GetRootProperty().ConnectSrcObject(clone);
    return clone;
}
