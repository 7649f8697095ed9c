#pragma once

class VQmtProperty;
class VQmtTakeNode;

// What documents and the object base need of an object that holds takes
// (the take-node container of scene/ implements it, through its own take
// operations, so that classes overriding those are heard): making, removing
// and choosing takes by name, listing their names, and writing a property's
// value into its channels of a take.
class IQmtTakeContainer
{
public:
    virtual ~IQmtTakeContainer() = default;

    // False when the container refuses the name (it has such a take).
    virtual bool CreateNamedTake(char* name) = 0;
    virtual bool RemoveNamedTake(char* name) = 0;
    virtual bool MakeTakeCurrent(char* name) = 0;
    virtual int GetTakeCount() const = 0;
    // Null for an index without a take.
    virtual const char* GetTakeName(int index) const = 0;
    virtual void UpdateChannelsFromProperty(VQmtProperty& property, VQmtTakeNode* takeNode) = 0;
};
