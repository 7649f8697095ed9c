#pragma once

class VQmtObject;

// Holds the content of objects while it is unloaded: a document's members
// hand their content to it and take it back.
class VQmtPeripheral
{
public:
    virtual ~VQmtPeripheral() = default;

    // Takes the object's content; false when it could not be stored.
    virtual bool UnloadContentOf(VQmtObject* object) = 0;
    // Gives the object its content back; false when there is none.
    virtual bool LoadContentOf(VQmtObject* object) = 0;
};
