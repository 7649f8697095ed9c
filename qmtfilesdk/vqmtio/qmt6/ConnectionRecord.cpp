#include "vqmtio/qmt6/ConnectionRecord.h"

#include "object/VQmtDocument.h"
#include "scene/graph/VQmtNode.h"

namespace {

// Whether the connection would close a loop of node parents or of
// documents inside documents, which the file may ask for but the scene
// graph cannot hold.
bool WouldLoop(VQmtObject* source, VQmtObject* destination)
{
    const VQmtNode* child = dynamic_cast<const VQmtNode*>(source);
    const VQmtNode* parent = dynamic_cast<const VQmtNode*>(destination);
    if (child != nullptr && parent != nullptr && parent->WouldLoopAsChild(child))
        return true;
    const VQmtDocument* inner = dynamic_cast<const VQmtDocument*>(source);
    const VQmtDocument* outer = dynamic_cast<const VQmtDocument*>(destination);
    if (inner != nullptr && outer != nullptr) {
        for (const VQmtDocument* document = outer; document != nullptr; document = document->GetDocument()) {
            if (document == inner)
                return true;
        }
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
