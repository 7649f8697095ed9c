#pragma once

#include "scene/graph/VQmtAxisSystem.h"
#include "scene/graph/VQmtSystemUnit.h"

class VQmtGlobalSettings;
class VQmtNode;

// Conversion roots: an extra node under the scene root whose transform
// carries an axis-system and unit conversion of everything below it.
class VQmtRootNodeUtility
{
public:
    // The name of a conversion root, and the text that identifies one.
    static const char* sQmtRootNodePrefix;

    // True when the node's name contains the conversion-root prefix.
    static bool IsQmtRootNode(VQmtNode* node);

    // Removes any conversion root, then, unless the scene (given by its root
    // node and global settings) already has the target axes and unit, moves
    // all children of the scene root under a new conversion root that
    // converts them. False for a missing root node or settings.
    static bool InsertQmtRoot(VQmtNode* sceneRoot, VQmtGlobalSettings* settings, const VQmtAxisSystem& axisSystem,
                              const VQmtSystemUnit& unit,
                              const VQmtSystemUnit::VQmtUnitConversionOptions& options);
    // Converts the children of every conversion root under the scene root
    // back into the scene's axes and unit, moves them to the scene root in
    // their order and destroys the conversion roots. False for a missing
    // root node or settings.
    static bool RemoveAllQmtRoots(VQmtNode* sceneRoot, VQmtGlobalSettings* settings);

    VQmtRootNodeUtility() {}
    VQmtRootNodeUtility(const VQmtRootNodeUtility&) {}
    VQmtRootNodeUtility& operator=(const VQmtRootNodeUtility&) { return *this; }
    ~VQmtRootNodeUtility() {}
};
