#pragma once

#include "base/containers/VArrayTemplate.h"
#include "base/containers/VMap.h"
#include "base/core/VString.h"
#include "base/core/VRenamingStrategy.h"

// Numbers repeated names: the first object that carries a name keeps it and
// every later one gets the name followed by a number ("Cube", "Cube1",
// "Cube2", ...). A generated name is never handed out twice, also when an
// object already carries it.
class VNumberRenamingStrategy : public VRenamingStrategy
{
public:
    VNumberRenamingStrategy();
    ~VNumberRenamingStrategy() override;

    void Clear() override;
    bool Rename(VName& name) override;
    VRenamingStrategy* Clone() override;

private:
    VNumberRenamingStrategy(const VNumberRenamingStrategy&) = delete;
    VNumberRenamingStrategy& operator=(const VNumberRenamingStrategy&) = delete;

    struct NameEntry;
    NameEntry* FindEntry(const char* name) const;
    NameEntry* Remember(const char* name);

    // Records in the order their names were first met, and an index of them
    // by name.
    VArrayTemplate<NameEntry*> mNameArray;
    VMap<VString, NameEntry*> mIndex;
};
