#pragma once

class VQmtPluginContainer;
class VQmtSdkManager;

namespace vqmtevents {
class VQmtEmitter;
}

// What a loading strategy hands to the plug-ins it initialises: the manager,
// the container the plug-ins live in and the emitter on which they bind
// their event handlers.
struct VQmtPluginData
{
    VQmtSdkManager* mSdkManager = nullptr;
    VQmtPluginContainer* mPluginContainer = nullptr;
    vqmtevents::VQmtEmitter* mPluginEmitter = nullptr;
};
