#include "object/VQmtClassCatalogue.h"

namespace {

// One layer's part of the class list.
struct VQmtClassLayer
{
    int mRank;
    VQmtClassCatalogueRegister mRegister;
    VQmtClassCatalogueRelease mRelease;
    // Its registration ran and its release is still to come.
    bool mRegistered;
};

// The library has a handful of layers; the chain has room to spare.
constexpr int kMaxClassLayers = 16;

// The chain, lowest rank first. Constant initialised, so that a layer added
// from another library's start-up finds it ready.
VQmtClassLayer gsClassLayers[kMaxClassLayers];
int gsClassLayerCount = 0;

bool RegisterClassLayers(VQmtSdkManager& manager)
{
    bool registered = true;
    for (int i = 0; i < gsClassLayerCount; ++i) {
        VQmtClassLayer& layer = gsClassLayers[i];
        layer.mRegistered = true;
        registered = layer.mRegister(manager) && registered;
    }
    return registered;
}

void ReleaseClassLayers()
{
    for (int i = gsClassLayerCount - 1; i >= 0; --i) {
        VQmtClassLayer& layer = gsClassLayers[i];
        if (!layer.mRegistered) {
            continue;
        }
        layer.mRegistered = false;
        if (layer.mRelease != nullptr) {
            layer.mRelease();
        }
    }
}

} // namespace

bool VQmtClassCatalogue_AddLayer(int rank, VQmtClassCatalogueRegister registerClasses,
                                 VQmtClassCatalogueRelease release)
{
    if (registerClasses == nullptr) {
        return false;
    }
    for (int i = 0; i < gsClassLayerCount; ++i) {
        if (gsClassLayers[i].mRegister == registerClasses) {
            return true;
        }
    }
    if (gsClassLayerCount == kMaxClassLayers) {
        return false;
    }
    int at = gsClassLayerCount;
    for (; at > 0 && gsClassLayers[at - 1].mRank > rank; --at) {
        gsClassLayers[at] = gsClassLayers[at - 1];
    }
    gsClassLayers[at] = VQmtClassLayer{rank, registerClasses, release, false};
    ++gsClassLayerCount;
    VQmtClassCatalogue_Install(&RegisterClassLayers, &ReleaseClassLayers);
    return true;
}
