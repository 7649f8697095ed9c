#pragma once

// Root interface of the legacy object model.
class IVObject
{
public:
    // The object's interface for the given id, or null when it has none.
    virtual IVObject* IQuery(unsigned long pInterfaceId, int pFlags) = 0;

    // Destroys the object.
    virtual void Destroy(int pFlags) = 0;

protected:
    ~IVObject() = default;
};
