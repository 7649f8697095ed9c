#pragma once

class VQmtObject;

// Holds the content of objects while it is unloaded: a document's members
// hand their content to it and take it back.
class VQmtPeripheral
{
public:
    VQmtPeripheral();
    virtual ~VQmtPeripheral();

    // Forgets everything held.
    virtual void Reset() = 0;
    // Takes the object's content; false when nothing was stored.
    virtual bool UnloadContentOf(VQmtObject* object) = 0;
    // Gives the object its content back; false when there is none.
    virtual bool LoadContentOf(VQmtObject* object) = 0;
    virtual bool CanUnloadContentOf(VQmtObject* object) = 0;
    virtual bool CanLoadContentOf(VQmtObject* object) = 0;
    virtual void InitializeConnectionsOf(VQmtObject* object) = 0;
    virtual void UninitializeConnectionsOf(VQmtObject* object) = 0;
};

// The two process-wide peripherals: the one that keeps content in a
// temporary file, and the one that keeps nothing.
extern VQmtPeripheral* TMPFILE_PERIPHERAL;
extern VQmtPeripheral* NULL_PERIPHERAL;
