#pragma once

struct VQmtSdkManagerHooks;
class VQmtObject;

// The scene's part of the manager's hook table (object/VQmtSdkManagerHooks.h):
// nodes, textures, clusters, scenes and surface materials as listed kinds,
// the rule of which sources go with a destroyed object, and the bind poses
// of a scene. The image converter kind is left empty: the IO layer extends
// this table with it.
class VQmtSceneManagerHooks
{
public:
    // The scene's table; it lives as long as the program.
    static const VQmtSdkManagerHooks& Get();

    // Installs the scene's table unless a table is installed already (the
    // one a layer above put in extends this one), so that installing the
    // scene after the IO keeps the IO's kinds.
    static void Install();

    // Whether destroying object may take source along: a node its child nodes
    // (when recursive), a node attribute that no other node uses, its
    // constraints and deformers; a geometry its deformers and weighted maps;
    // a skin its clusters; a scene any source.
    static bool CanDestroySrcObject(VQmtObject* object, VQmtObject* source, bool recursive);
};
