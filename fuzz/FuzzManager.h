#pragma once

// The manager of a fuzz run: made by the first input and kept to the end of
// the program, since starting a manager (the base library, every class and
// data type) costs far more than reading most inputs. Reset() undoes what an
// input left behind, so that every input starts from the same state: the
// objects it made and the classes its file registered (generic classes for
// unknown object types) go.

#include "base/containers/VArrayTemplate.h"
#include "object/VQmtSdkManager.h"

#include <algorithm>
#include <vector>

class FuzzManager
{
public:
    static VQmtSdkManager& Get() { return *Instance().mManager; }

    static void Reset()
    {
        FuzzManager& self = Instance();
        VQmtSdkManager& manager = *self.mManager;
        // The objects first: an object an input left (a document a read
        // made beside its scene) asks its class when it goes, so the
        // classes the input registered go after every object.
        manager.Clear();
        if (manager.GetQmtClassCount() != static_cast<int>(self.mClasses.size())) {
            std::vector<kQmtClassId> added;
            for (kQmtClassId id = manager.GetNextQmtClass(kQmtClassId()); id.IsValid();
                 id = manager.GetNextQmtClass(id)) {
                if (!std::binary_search(self.mClasses.begin(), self.mClasses.end(), id.GetClassIdInfo()))
                    added.push_back(id);
            }
            for (const kQmtClassId& id : added)
                manager.Internal_UnregisterQmtClass(id);
        }
    }

private:
    FuzzManager() : mManager(VQmtSdkManager::Create())
    {
        for (kQmtClassId id = mManager->GetNextQmtClass(kQmtClassId()); id.IsValid();
             id = mManager->GetNextQmtClass(id))
            mClasses.push_back(id.GetClassIdInfo());
        std::sort(mClasses.begin(), mClasses.end());
    }

    // Never destroyed: the program ends with the manager alive.
    static FuzzManager& Instance()
    {
        static FuzzManager* const instance = new FuzzManager();
        return *instance;
    }

    VQmtSdkManager* mManager;
    // The classes the manager starts with, by record.
    std::vector<VQmtClassIdInfo*> mClasses;
};
