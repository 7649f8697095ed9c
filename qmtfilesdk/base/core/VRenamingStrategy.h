#pragma once

class VName;

// Makes object names unique while a file is read or written, one name value
// at a time.
class VRenamingStrategy
{
public:
    VRenamingStrategy() {}
    virtual ~VRenamingStrategy() {}

    // Forgets every name remembered so far.
    virtual void Clear() = 0;
    // Renames the name value when needed; true when it was renamed.
    virtual bool Rename(VName& name) = 0;
    // A new strategy of the same kind with nothing remembered.
    virtual VRenamingStrategy* Clone() = 0;
};
