#pragma once

#include "vqmtio/qmt6/GeometryLayerSnapshot.h"

#include "base/core/VString.h"

#include <utility>
#include <vector>

class VQmtDocument;
class VQmtObject;
class VQmtScene;
class VQmtTexture;

// A version-7 file keeps the materials and textures of a geometry as
// connections to its node, and a texture's media as a video connected to
// the texture. Before writing, this moves a scene's materials and textures
// from its layer elements to connections and gives textures and gobos
// their videos; the destructor undoes all of it, whatever became of the
// write, so that the caller's document is left as it was.
class Qmt7SceneConnections
{
public:
    // The scene, when the document is one, gets its materials and textures
    // connected; every document gets its videos.
    explicit Qmt7SceneConnections(VQmtDocument& document);
    ~Qmt7SceneConnections();
    Qmt7SceneConnections(const Qmt7SceneConnections&) = delete;
    Qmt7SceneConnections& operator=(const Qmt7SceneConnections&) = delete;

private:
    struct Sources
    {
        VQmtObject* mObject;
        std::vector<VQmtObject*> mSources;
    };

    VQmtDocument& mDocument;
    std::vector<GeometryLayerSnapshot> mLayers;
    // The source objects of each member before the connecting.
    std::vector<Sources> mSources;
    // The members of the document before the videos were made.
    std::vector<VQmtObject*> mMembers;
    // The textures' media names, which their new videos change.
    std::vector<std::pair<VQmtTexture*, VString>> mMediaNames;
};
