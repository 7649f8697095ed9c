#pragma once

#include "base/core/VString.h"

#include <vector>

class VQmtObject;
class VQmtScene;

// The names of objects as they are now (name, initial name and namespace).
// A writer that renames a scene's objects for the file it writes takes one
// before and restores it after, so the caller's names are left as they were.
// A name that cannot be copied (out of memory) throws std::bad_alloc from
// Keep before anything is renamed; Restore gives a name once more when
// memory ran short while it gave it.
class ObjectNameSnapshot
{
public:
    // Keeps the names of the scene's members and of the nodes of its tree;
    // the objects kept, members first.
    std::vector<VQmtObject*> KeepScene(VQmtScene& scene);
    void Keep(VQmtObject* object);
    // Gives every kept object that was renamed its names back.
    void Restore() const;

private:
    struct Name
    {
        VQmtObject* mObject;
        VString mName;
        VString mInitialName;
        VString mNameSpace;
    };
    std::vector<Name> mNames;
};
