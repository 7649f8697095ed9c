#pragma once

#include "vqmtio/qmt6/GeometryLayerSnapshot.h"

#include "base/core/VString.h"

#include <vector>

class VQmtDocument;
class VQmtObject;
class VQmtTexture;

// The connections a write needs, made for the time of the write only: the
// materials and textures of a scene's layer elements connected to the
// nodes that show them, and videos for the textures and light gobos that
// name media files. Made on construction; on destruction the document is
// as it was before: the members and sources added go, the videos made are
// destroyed, the textures get back their file and media names, and the
// geometries get back their layers, slots and element contents (the
// materials and textures of geometries that no node shows were taken out of
// their layers for the write, so that the connecting passes do not destroy
// them).
//
// A write that runs out of memory must still give the caller's document
// back: a constructor stopped half-way undoes what it did before it throws,
// and the undoing, which may itself need memory, is repeated while an
// allocation fails in it; it never throws.
class VQmtTemporaryConnections
{
public:
    explicit VQmtTemporaryConnections(VQmtDocument& document);
    ~VQmtTemporaryConnections();

    VQmtTemporaryConnections(const VQmtTemporaryConnections&) = delete;
    VQmtTemporaryConnections& operator=(const VQmtTemporaryConnections&) = delete;

private:
    // A texture's names, which a video connected to it may change.
    struct TextureNames
    {
        VQmtTexture* mTexture;
        VString mFileName;
        VString mRelativeFileName;
        VString mMediaName;
    };
    struct Sources
    {
        VQmtObject* mObject;
        std::vector<VQmtObject*> mSources;
    };

    void Connect();
    void Restore();
    void RemoveMembersAdded();
    void DisconnectSourcesAdded();
    void PutTextureNamesBack();

    VQmtDocument& mDocument;
    // Whether anything was changed yet: until then there is nothing to undo.
    bool mChanged;
    std::vector<GeometryLayerSnapshot> mLayers;
    // The source objects of each member (and of the root node) before the
    // connecting.
    std::vector<Sources> mSources;
    // The members of the document before the videos were made, sorted by
    // address.
    std::vector<VQmtObject*> mMembers;
    // The textures' names, which their new videos change.
    std::vector<TextureNames> mTextureNames;
};
