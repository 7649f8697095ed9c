#pragma once

#include "base/core/VString.h"
#include "object/kQmtClassId.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class VQmtObject;

// The object types of a written document: one definition per file type
// name, with the number of objects of that type, in the order the
// "Definitions" section lists them, and the total number of objects added.
// Lookups by name are indexed.
class VTypeDefinition
{
public:
    struct Definition
    {
        VString mTypeName;
        int mCount;
        // The class of the first object added under this name, and whether
        // that object was a runtime class instance.
        kQmtClassId mClassId;
        bool mRuntime;
        // Set when the definition is made; cleared for the types that have
        // a record writer of their own, so that the generic pass skips them.
        bool mGenericWrite;
        // Set when the definition is made; cleared for the types whose
        // definition carries no property template (and whose objects then
        // write every property).
        bool mTemplate = true;
    };

    VTypeDefinition() = default;
    VTypeDefinition(const VTypeDefinition&) = delete;
    VTypeDefinition& operator=(const VTypeDefinition&) = delete;

    // Counts one object under the type name, appending a definition for a
    // new name; false (and nothing counted) for an empty name.
    bool AddObject(const char* typeName, kQmtClassId classId, bool runtime);
    // Counts the object under the file type name of its runtime class.
    bool AddObject(const VQmtObject* object);

    Definition* GetDefinitionFromName(const char* name) const;
    // Takes the definition of that name out of the list and puts it back at
    // the position (at the end when the list is shorter, or when the
    // position is negative). An unknown name changes nothing.
    void MoveDefinition(const char* name, int position);

    int GetDefinitionCount() const { return static_cast<int>(mDefinitions.size()); }
    Definition* GetDefinition(int index) const;
    int GetObjectCount() const { return mObjectCount; }

private:
    std::vector<std::unique_ptr<Definition>> mDefinitions;
    std::map<std::string, Definition*> mByName;
    int mObjectCount = 0;
};
