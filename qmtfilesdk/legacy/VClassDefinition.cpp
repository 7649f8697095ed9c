/*
 * Keeps the table that turns class ids into definitions and names into ids. Static definitions are
 * stored under an id that is given or drawn from GlobalClassId, while dynamic ones are allocated
 * here and carry their own id variable. Lookups read the table directly, so a class is found once
 * its registration has run. At shut-down the dynamic definitions are deleted and the static ones
 * stay.
 */
#include "legacy/VClassDefinition.h"

#include <cstring>

#include "legacy/VObject.h"
#include "legacy/VPlug.h"

int ClassIdNone = -1;
VClassDefinition ClassDefinitionNone(ClassIdNone, "None", nullptr, nullptr);

VClassDefinition* mClassDefinitions[kClassTableSize] = {&ClassDefinitionNone, nullptr, &VObject::ClassDefinition,
                                                        &VPlug::ClassDefinition};

int GlobalClassId = 3;
int GlobalGroupId = 3;

VClassDefinition::VClassDefinition(const char* pName)
    : mClassId(&mOwnClassId), mParent(nullptr), mFilter(&mOwnClassId), mClassName(pName), mDynamic(true),
      mCreate(nullptr), mOwnClassId(0)
{
}

int VPlug_RegisterClassId(VClassDefinition* pDefinition, int pClassId)
{
    int lId = pClassId;
    if (lId == -1) {
        // The last id handed out is 698, stored in slot 699; after that the counter stands at 699
        // and a request is refused.
        if (GlobalClassId > kClassIdMax) {
            return 0;
        }
        lId = GlobalClassId++;
    } else if (lId < -1 || lId > kClassIdMax) {
        return 0;
    }
    mClassDefinitions[lId + 1] = pDefinition;
    return lId;
}

int VPlug_RegisterSDKClassId(const char* pName)
{
    VClassDefinition* lDefinition = new VClassDefinition(pName);
    const int lId = VPlug_RegisterClassId(lDefinition, -1);
    if (lId == 0) {
        // The refused definition has no slot, so VPlug_DeleteDynamicClassDefinitions would not
        // reach it.
        delete lDefinition;
        return 0;
    }
    // mClassId and the filter were both given the address of mOwnClassId, so this one store sets
    // the id for both.
    lDefinition->mOwnClassId = lId;
    return lId;
}

int VPlug_RegisterQmtClassGroupId(const char* /*pName*/, int pGroupId)
{
    if (pGroupId != -1) {
        return pGroupId;
    }
    return GlobalGroupId++;
}

int VPlug_GetClassId(const char* pName)
{
    if (pName == nullptr) {
        return 0;
    }
    for (int i = 0; i < kClassTableSize; ++i) {
        VClassDefinition* lDefinition = mClassDefinitions[i];
        if (lDefinition != nullptr && lDefinition->mClassName != nullptr &&
            strcmp(lDefinition->mClassName, pName) == 0) {
            return lDefinition->GetClassId();
        }
    }
    return 0;
}

VClassDefinition* VPlug_GetClassDefinition(int pClassId)
{
    if (pClassId < -1 || pClassId > kClassIdMax) {
        return nullptr;
    }
    return mClassDefinitions[pClassId + 1];
}

VPlugFilter* VPlug_GetFilter(int pClassId)
{
    VClassDefinition* lDefinition = VPlug_GetClassDefinition(pClassId);
    return lDefinition != nullptr ? lDefinition->GetFilter() : nullptr;
}

void VPlug_Check() {}

void VPlug_DeleteDynamicClassDefinitions()
{
    for (int i = kClassTableSize - 1; i >= 0; --i) {
        VClassDefinition* lDefinition = mClassDefinitions[i];
        if (lDefinition != nullptr && lDefinition->mDynamic) {
            mClassDefinitions[i] = nullptr;
            delete lDefinition;
        }
    }
}
