#include "vqmtio/qmt6/ConnectionRecord.h"

#include "object/VQmtDocument.h"
#include "scene/graph/VQmtNode.h"

namespace {

// Whether the connection would close a loop of node parents or of
// documents inside documents, which the file may ask for but the scene
// graph cannot hold.
bool WouldLoop(VQmtObject* source, VQmtObject* destination)
{
    // The class ids answer what a cast would, at a fraction of its cost:
    // the file connects every object it holds.
    if (source->Is(VQmtNode::ClassId)) {
        return destination->Is(VQmtNode::ClassId) &&
               static_cast<const VQmtNode*>(destination)->WouldLoopAsChild(static_cast<const VQmtNode*>(source));
    }
    if (!source->Is(VQmtDocument::ClassId) || !destination->Is(VQmtDocument::ClassId))
        return false;
    const VQmtDocument* inner = static_cast<const VQmtDocument*>(source);
    for (const VQmtDocument* document = static_cast<const VQmtDocument*>(destination); document != nullptr;
         document = document->GetDocument()) {
        if (document == inner)
            return true;
    }
    return false;
}

} // namespace

bool ConnectionRecord::Connect(VQmtObject* source, VQmtObject* destination, VQmtProperty& sourceProperty,
                               VQmtProperty& destinationProperty)
{
    const bool objects = !sourceProperty.IsValid() && !destinationProperty.IsValid();
    if (source == nullptr || destination == nullptr || source == destination ||
        (objects && WouldLoop(source, destination)))
        return false;
    if (sourceProperty.IsValid() && destinationProperty.IsValid()) {
        if (!destinationProperty.IsConnectedSrcProperty(sourceProperty))
            destinationProperty.ConnectSrcProperty(sourceProperty);
    } else if (sourceProperty.IsValid()) {
        VQmtProperty& root = destination->GetRootProperty();
        if (!root.IsConnectedSrcProperty(sourceProperty))
            root.ConnectSrcProperty(sourceProperty);
    } else if (destinationProperty.IsValid()) {
        if (!destinationProperty.IsConnectedSrcObject(source))
            destinationProperty.ConnectSrcObject(source);
    } else {
        VQmtProperty& root = destination->GetRootProperty();
        if (!root.IsConnectedSrcObject(source))
            root.ConnectSrcObject(source);
    }
    return true;
}
