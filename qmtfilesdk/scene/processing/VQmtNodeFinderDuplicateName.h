#pragma once

#include "scene/processing/VQmtNodeFinder.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

class VQmtGenericNode;
class VQmtGeometry;
class VQmtLayerElementTexture;
class VQmtObject;
class VQmtScene;
class VQmtSurfaceMaterial;
class VQmtTexture;
class VQmtVideo;

// Finds the nodes of a tree, and optionally the materials, textures and
// videos met on the way, whose name another object of the same kind carries
// too: another one met by the walk so far, or, when the finder is given a
// scene, another one of that scene. Of two objects that share a name, the
// one met later is the repeat; an object met again is no repeat of itself
// and is reported once. Names are compared exactly; lookups are indexed.
// Results add up over several Apply calls until Reset.
class VQmtNodeFinderDuplicateName : public VQmtNodeFinder
{
public:
    // The checks, by index.
    enum EState
    {
        eCheckNodeName = 0,
        eCheckMaterialName = 1,
        eCheckTextureName = 2,
        eCheckVideoName = 3,
        eCheckGenericNodeName = 4,
        eStateCount
    };

    // The scene to compare with; null to compare within the walk only.
    explicit VQmtNodeFinderDuplicateName(VQmtScene* scene = nullptr);
    ~VQmtNodeFinderDuplicateName() override;

    // Indices outside the states are ignored (false).
    void SetState(int state, bool on);
    bool GetState(int state) const;

    void Reset() override;

    VArrayTemplate<VQmtNode*>& GetNodeArray() { return mNodes.mMet; }
    VArrayTemplate<VQmtNode*>& GetDuplicateNodeArray() { return mNodes.mDuplicates; }
    VArrayTemplate<VQmtSurfaceMaterial*>& GetMaterialArray() { return mMaterials.mMet; }
    VArrayTemplate<VQmtSurfaceMaterial*>& GetDuplicateMaterialArray() { return mMaterials.mDuplicates; }
    VArrayTemplate<VQmtTexture*>& GetTextureArray() { return mTextures.mMet; }
    VArrayTemplate<VQmtTexture*>& GetDuplicateTextureArray() { return mTextures.mDuplicates; }
    VArrayTemplate<VQmtVideo*>& GetVideoArray() { return mVideos.mMet; }
    VArrayTemplate<VQmtVideo*>& GetDuplicateVideoArray() { return mVideos.mDuplicates; }
    // Generic nodes to compare with; the finder never adds to it.
    VArrayTemplate<VQmtGenericNode*>& GetGenericNodeArray() { return mGenericNodes.mMet; }
    VArrayTemplate<VQmtGenericNode*>& GetDuplicateGenericNodeArray() { return mGenericNodes.mDuplicates; }

    bool CheckNodeName(VQmtNode& node);
    bool CheckMaterialName(VQmtGeometry* geometry, VQmtNode* node);
    bool CheckTextureName(VQmtGeometry* geometry);
    bool CheckLayerElementTextureName(VQmtLayerElementTexture* element);
    bool CheckVideoName(VQmtGeometry* geometry);
    bool CheckLayerElementVideoName(VQmtLayerElementTexture* element);
    // Whether a generic node of the scene or of the generic node array
    // carries the name; that one goes into the duplicate array.
    bool CheckGenericNodeName(const char* name);

protected:
    void ApplyRecursive(VQmtNode& node) override;
    bool CheckNode(VQmtNode& node) override;

private:
    // Objects of one name: the first one met, and whether another one is.
    struct NameEntry
    {
        const VQmtObject* mFirst;
        bool mSeveral;
    };
    typedef std::unordered_map<std::string, NameEntry> NameIndex;

    // Whether index holds an object other than object under its name.
    static bool HoldsAnother(const NameIndex& index, const VQmtObject* object);
    static void Enter(NameIndex& index, const VQmtObject* object);

    template <class T>
    struct Kind
    {
        VArrayTemplate<T*> mMet;
        VArrayTemplate<T*> mDuplicates;
        NameIndex mMetNames;
        NameIndex mSceneNames;
        std::unordered_set<const VQmtObject*> mMetSet;
        std::unordered_set<const VQmtObject*> mDuplicateSet;

        void Meet(T* object);
        void AddDuplicate(T* object);
        void Clear();
    };

    template <class T>
    static void IndexSceneObjects(VQmtScene* scene, Kind<T>& kind);
    // Files object as a repeat or not (see the source), then as met.
    template <class T>
    void CheckRepeat(Kind<T>& kind, T* object, bool on, bool& result);
    // The textures of the element's direct array, or their first videos.
    template <class T>
    bool CheckTextureObjects(VQmtLayerElementTexture* element, Kind<T>& kind, bool on);
    // The fourteen texture channels of every layer.
    bool CheckTextureChannels(VQmtGeometry* geometry, bool videos);

    bool mStates[eStateCount];
    VQmtScene* mScene;
    Kind<VQmtNode> mNodes;
    Kind<VQmtSurfaceMaterial> mMaterials;
    Kind<VQmtTexture> mTextures;
    Kind<VQmtVideo> mVideos;
    Kind<VQmtGenericNode> mGenericNodes;
};
