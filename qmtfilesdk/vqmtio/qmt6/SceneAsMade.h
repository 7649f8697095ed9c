#pragma once

class VQmtDocument;
class VQmtDocumentInfo;
class VQmtGlobalCameraSettings;
class VQmtGlobalLightSettings;
class VQmtGlobalTimeSettings;
class VQmtNode;
class VQmtObject;
class VQmtSdkManager;
class VQmtScene;

// Tells whether a scene is as VQmtScene::Create leaves it, against a scene
// just made for the purpose, and makes such a scene so again.
//
// A scene as made bears the name it was made with (as name and initial
// name), and holds its root node (without children), its global
// settings object and its document information, each with the properties,
// flags, values and connections their class gives them; no name, take,
// take description, time-warp set or peripheral; and the light, time and
// camera settings at their defaults, without producer camera changes or a
// camera switcher. What a scene holds outside these (the root node's display
// state, say) the checks leave out: a read does not touch it, and a scene
// cleared keeps it.
class SceneAsMade
{
public:
    // Makes the scene compared against, under the name a scene is made
    // with; none when memory runs short, and then no scene passes.
    SceneAsMade(VQmtSdkManager& manager, const char* name);
    ~SceneAsMade();
    SceneAsMade(const SceneAsMade&) = delete;
    SceneAsMade& operator=(const SceneAsMade&) = delete;

    // Whether the document is the scene compared against.
    bool IsScene(const VQmtDocument* document) const;

    // Whether the scene is as made, every part named above.
    bool Holds(VQmtScene& scene) const;
    // Whether what a read gives the scene besides its members stays as
    // made: the scene's own properties and the connections to and from them
    // (its members apart), and the root node, but for its children.
    bool KeepsItsFrame(VQmtScene& scene) const;

    // Makes a scene that was as made before something was read into it as
    // made again: its members go but for the root node, which loses its
    // children, settings and information are made anew, names and takes go.
    // Throws std::bad_alloc when memory runs short.
    void Restore(VQmtScene& scene) const;

private:
    bool Compares(VQmtScene& scene) const;
    bool RootNodeHolds(const VQmtNode& node, bool withChildren) const;

    VQmtScene* mMade;
};
