#pragma once

#include "scene/graph/VQmtAxisSystem.h"
#include "base/math/VQmtSystemUnit.h"

class VQmtNode;
class VQmtScene;

// Conversion roots: an extra node under the scene root whose transform
// carries an axis-system and unit conversion of everything below it.
class VQmtRootNodeUtility
{
public:
    // The name of a conversion root, and the text that identifies one.
    static const char* sQmtRootNodePrefix;

    // True when the node's name contains the conversion-root prefix.
    static bool IsQmtRootNode(VQmtNode* node);

    // Removes any conversion root, then, unless the scene already has the
    // target axes and unit, moves all children of the scene root under a new
    // conversion root that converts them; the scene's global settings then
    // hold the targets. False for a null scene or when the existing roots
    // could not be removed.
    static bool InsertQmtRoot(VQmtScene* scene, const VQmtAxisSystem& axisSystem, const VQmtSystemUnit& unit,
                              const VQmtSystemUnit::VQmtUnitConversionOptions& options);
    // Converts the children of every conversion root under the scene root
    // back into the scene's axes and unit, moves them to the scene root in
    // their order and destroys the conversion roots. False for a null scene
    // or a scene without root node.
    static bool RemoveAllQmtRoots(VQmtScene* scene);

    VQmtRootNodeUtility() {}
    VQmtRootNodeUtility(const VQmtRootNodeUtility&) {}
    VQmtRootNodeUtility& operator=(const VQmtRootNodeUtility&) { return *this; }
    ~VQmtRootNodeUtility() {}
};
