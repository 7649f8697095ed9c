#pragma once

#include "api/HObject.h"
#include "api/HPlug.h"
#include "api/HStatus.h"
#include "api/HString.h"

#include <functional>
#include <string>
#include <vector>

// Queues changes to the dependency graph and makes them on doIt; undoIt
// reverts what the doIt calls made (connections, names, plug values as
// they were, scripts' undo).
// Nodes are created when queued, so the returned object can be used at
// once; a node deletion happens on doIt and cannot be undone.
class HDGModifier
{
public:
    HDGModifier();
    virtual ~HDGModifier();

    HObject createNode(const HString& typeName, HStatus* status = nullptr);
    HStatus deleteNode(const HObject& node);
    HStatus renameNode(const HObject& node, const HString& newName);
    HStatus connect(const HPlug& source, const HPlug& destination);
    HStatus connect(const HObject& sourceNode, const HObject& sourceAttribute, const HObject& destinationNode,
                    const HObject& destinationAttribute);
    HStatus disconnect(const HPlug& source, const HPlug& destination);
    HStatus disconnect(const HObject& sourceNode, const HObject& sourceAttribute, const HObject& destinationNode,
                       const HObject& destinationAttribute);
    HStatus commandToExecute(const HString& command);
    HStatus newPlugValueDouble(const HPlug& plug, double value);
    HStatus newPlugValueInt(const HPlug& plug, int value);
    HStatus newPlugValueBool(const HPlug& plug, bool value);
    HStatus newPlugValueString(const HPlug& plug, const HString& value);

    // Runs the queued operations in order; stops at the first that fails
    // and returns its status. The queue is emptied either way.
    HStatus doIt();
    HStatus undoIt();

protected:
    struct Operation
    {
        std::string label;
        std::function<HStatus()> apply;
        std::function<void()> revert;
    };
    void queue(Operation operation);
    template <typename Value>
    HStatus newPlugValue(const HPlug& plug, const Value& value);
    std::vector<Operation> mQueue;
    std::vector<Operation> mDone;
};
