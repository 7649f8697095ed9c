#pragma once

#include "base/core/VString.h"

class VQmtSdkManager;

// Base of every scene object. This holds only the name and the owning
// manager for now; the property model builds on it.
class VQmtObject
{
public:
    // The object's current name, owned by the object (valid until it changes).
    const char* GetName() const;
    void SetName(const char* name);

    VQmtSdkManager* GetSdkManager() const;

    // Releases the object.
    virtual void Destroy();

    VQmtObject(const VQmtObject&) = delete;
    VQmtObject& operator=(const VQmtObject&) = delete;

protected:
    VQmtObject(VQmtSdkManager* manager, const char* name);
    virtual ~VQmtObject();

private:
    VQmtSdkManager* mManager;
    VString mName;
};
