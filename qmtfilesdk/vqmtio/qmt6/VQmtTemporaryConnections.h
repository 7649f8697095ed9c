#pragma once

#include <functional>
#include <vector>

class VQmtDocument;
class VQmtScene;

// The connections a write needs, made for the time of the write only:
// materials and textures of the layer elements connected to the nodes that
// show them, and video clips for the textures and light gobos that name
// media files. Made on construction; on destruction the document is as it
// was before: connections and members added go, the clips made are
// destroyed, the textures get back their media names, the layer elements get back their reference modes and index
// values, and the elements that only geometries without a node hold (left
// out of the write) are back in their layers.
class VQmtTemporaryConnections
{
public:
    VQmtTemporaryConnections(VQmtDocument& document, VQmtScene* scene);
    ~VQmtTemporaryConnections();

    VQmtTemporaryConnections(const VQmtTemporaryConnections&) = delete;
    VQmtTemporaryConnections& operator=(const VQmtTemporaryConnections&) = delete;

private:
    // Run in reverse order of registration.
    std::vector<std::function<void()>> mUndo;
};
