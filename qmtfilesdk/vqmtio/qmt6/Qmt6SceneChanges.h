#pragma once

#include "base/core/VString.h"
#include "base/math/VQmtVector4.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElement.h"
#include "vqmtio/qmt6/LayerTextureMove.h"
#include "vqmtio/qmt6/VQmtWriterQmt6.h"

#include <vector>

class VQmtLayerContainer;
class VQmtMesh;
class VQmtSurfaceMaterial;
class VQmtNode;
class VQmtNodeAttribute;
class VQmtObject;

// A property hidden for the time of a write: its object and name.
struct VQmtWriterQmt6::HiddenProperty
{
    VQmtObject* mObject;
    VString mName;
};

// What the preparation of a scene changed, so that it can be undone after
// the write.
struct VQmtWriterQmt6::SceneChanges
{
    // An object that was given a name.
    struct Renamed
    {
        VQmtObject* mObject;
        VString mName;
        VString mInitialName;
        VString mNameSpace;
    };
    // A node whose attribute was replaced (by another or by none).
    struct Replaced
    {
        VQmtNode* mNode;
        VQmtNodeAttribute* mFormer;
        VQmtNodeAttribute* mReplacement;
        // Whether the former attribute was taken out of the scene meanwhile.
        bool mOutOfScene;
    };
    // The normals of a mesh as they were before being recomputed.
    struct Normals
    {
        VQmtMesh* mMesh;
        VQmtLayerElement::EMappingMode mMapping;
        VQmtLayerElement::EReferenceMode mReference;
        std::vector<VQmtVector4> mDirect;
        std::vector<int> mIndex;
    };


    std::vector<Renamed> mRenamed;
    LayerTextureMove mTextureMove;
    std::vector<Replaced> mReplaced;
    std::vector<Normals> mNormals;
    // Nodes of no scene that keep replaced attributes alive.
    std::vector<VQmtNode*> mKeepers;
};
