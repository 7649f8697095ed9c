#pragma once

// The legacy class table: one definition per legacy class, indexed by class
// id + 1 (slot 0 holds class id -1, "None"). Valid ids are -1 to 698.

#include "legacy/VPlugFilter.h"

class IVObject;

class VClassDefinition
{
public:
    typedef IVObject* (*CreateFunction)(IVObject* pParent, char* pName, void* pData);

    // A static definition; registration is separate (VPlug_RegisterClassId).
    constexpr VClassDefinition(int& pClassId, const char* pName, VClassDefinition* pParent, CreateFunction pCreate)
        : mClassId(&pClassId), mParent(pParent), mFilter(&pClassId), mClassName(pName), mDynamic(false),
          mCreate(pCreate), mOwnClassId(0)
    {
    }

    // A dynamic definition that keeps its own class id (VPlug_RegisterSDKClassId).
    explicit VClassDefinition(const char* pName);

    VClassDefinition(const VClassDefinition&) = delete;
    VClassDefinition& operator=(const VClassDefinition&) = delete;

    int GetClassId() const { return *mClassId; }
    const char* GetClassName() const { return mClassName; }
    VClassDefinition* GetParent() const { return mParent; }
    VPlugFilter* GetFilter() { return &mFilter; }
    bool IsDynamic() const { return mDynamic; }
    CreateFunction GetCreateFunction() const { return mCreate; }

    int* mClassId;
    VClassDefinition* mParent;
    VPlugFilter mFilter;
    const char* mClassName;
    bool mDynamic;
    CreateFunction mCreate;
    int mOwnClassId; // the id variable of dynamic definitions
};

enum
{
    kClassTableSize = 700,
    kClassIdMax = kClassTableSize - 2
};

extern int ClassIdNone;
extern VClassDefinition ClassDefinitionNone;
extern VClassDefinition* mClassDefinitions[kClassTableSize];
extern int GlobalClassId; // next free class id
extern int GlobalGroupId; // next free class group id

// Stores the definition in the slot of id (the next free id when id is -1) and
// returns the id. An id outside the table, or a table that is full, is
// refused: nothing is stored and 0 (no class) is answered.
int VPlug_RegisterClassId(VClassDefinition* pDefinition, int pClassId);
// Makes and registers a dynamic definition named pName (not copied).
int VPlug_RegisterSDKClassId(const char* pName);
int VPlug_RegisterQmtClassGroupId(const char* pName, int pGroupId);
// The id of the first definition named pName (exact), 0 when none.
int VPlug_GetClassId(const char* pName);
// Null for an empty slot or an id outside -1 to 698.
VClassDefinition* VPlug_GetClassDefinition(int pClassId);
VPlugFilter* VPlug_GetFilter(int pClassId);
void VPlug_Check();
// Deletes the dynamic definitions and empties their slots (shut-down).
void VPlug_DeleteDynamicClassDefinitions();
