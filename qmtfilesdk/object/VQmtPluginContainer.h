#pragma once

#include "base/containers/VArrayTemplate.h"
#include "object/VQmtPlugin.h"
#include "object/events/VQmtEmitter.h"

// Holds plug-ins in a list, in order of registration; its emitter is where
// the plug-ins of a loading strategy bind their handlers by default.
// Destroying the container destroys the plug-ins still in it.
class VQmtPluginContainer : public vqmtevents::VQmtEmitter
{
public:
    VQmtPluginContainer();
    virtual ~VQmtPluginContainer();

    VQmtPluginContainer(const VQmtPluginContainer&) = delete;
    VQmtPluginContainer& operator=(const VQmtPluginContainer&) = delete;

    // Appends the plug-in at the end of the list; a plug-in registered in a
    // container already (this one or another) is moved.
    void Register(VQmtPlugin& plugin);
    // Takes the plug-in out of the list; nothing when it is not in it.
    void Unregister(VQmtPlugin& plugin);

    bool IsEmpty() const { return mHead.mNext == &mHead; }
    // The plug-ins in list order.
    VArrayTemplate<VQmtPlugin*> GetPlugins() const;

    // Destroys every plug-in of the list, first to last.
    void DestroyPlugins();

    // Takes a link out of whatever list holds it.
    static void Unlink(VQmtPluginLink& link);

private:
    VQmtPluginLink mHead;
};
