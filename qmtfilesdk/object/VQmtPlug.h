#pragma once

#include "object/events/VQmtEmitter.h"
#include "object/kQmtClassId.h"

class VQmtSdkManager;

// The root of the object hierarchy: the runtime class operations and the
// destruction protocol that every object follows. Every plug can emit
// events. Objects are made through the manager's class registry and
// released only through Destroy.
class VQmtPlug : public vqmtevents::VQmtEmitter
{
public:
    // Invalid: no class is ever registered under it, so Create yields null.
    static kQmtClassId ClassId;

    virtual kQmtClassId GetClassId() const;
    // Takes the object out of its manager's lists, runs Destruct with both
    // flags and deletes the object.
    virtual void Destroy(bool recursive = false, bool dependents = false);
    virtual VQmtSdkManager* GetQmtSdkManager() const;
    virtual bool Is(kQmtClassId id) const;
    virtual bool IsRuntime(kQmtClassId id) const;
    // Stores the runtime class; the plug itself stores nothing (false).
    virtual bool SetRuntimeClassId(kQmtClassId id);
    virtual kQmtClassId GetRuntimeClassId() const;
    virtual bool IsRuntimePlug() const;

    // Asks the manager for an object of this class: always null.
    static VQmtPlug* Create(VQmtSdkManager* manager, const char* name);

    VQmtPlug(const VQmtPlug&) = delete;
    VQmtPlug& operator=(const VQmtPlug&) = delete;

protected:
    VQmtPlug() = default;
    virtual ~VQmtPlug();

    // Second phase of construction from an optional clone source.
    virtual void Construct(const VQmtPlug* from);
    // First phase of destruction.
    virtual void Destruct(bool recursive, bool dependents);
};
