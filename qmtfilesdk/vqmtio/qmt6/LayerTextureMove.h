#pragma once

#include "vqmtio/qmt6/GeometryLayerSnapshot.h"
#include "vqmtio/qmt6/MaterialChannelSnapshot.h"

#include <vector>

class VQmtScene;
class VQmtSdkManager;

// Moves a scene's textures into the layer elements of its geometries for the
// time of a write, for writers whose file keeps textures per polygon, and
// puts the scene back afterwards: the layers of every geometry of the scene
// (its own and its nodes') and the texture channels of its materials are
// kept before the move and restored after, so the caller's scene is left as
// it was.
class LayerTextureMove
{
public:
    LayerTextureMove() = default;
    LayerTextureMove(const LayerTextureMove&) = delete;
    LayerTextureMove& operator=(const LayerTextureMove&) = delete;

    // Keeps what the move changes, then moves the textures.
    void Move(VQmtSdkManager& manager, VQmtScene& scene);
    // Puts back what Move changed; nothing after a restore or without a
    // move. A restore during which an allocation failed keeps what it
    // restored from, so that the next one finishes it.
    void Restore();

private:
    std::vector<GeometryLayerSnapshot> mLayers;
    std::vector<MaterialChannelSnapshot> mChannels;
};
