/*
 * Runs plug-ins through their life in a container, which is the strategy itself unless the data
 * names another. Load must come first, since it stores the data that Unload later uses to find the
 * same container.
 */
#include "object/VQmtLoadingStrategy.h"

VQmtLoadingStrategy::VQmtLoadingStrategy() : mData() {}

VQmtLoadingStrategy::~VQmtLoadingStrategy() {}

VQmtPluginContainer& VQmtLoadingStrategy::Container()
{
    return mData.mPluginContainer != nullptr ? *mData.mPluginContainer : *this;
}

void VQmtLoadingStrategy::Load(VQmtPluginData& data)
{
    mData = data;
    if (mData.mPluginEmitter == nullptr) {
        mData.mPluginEmitter = this;
    }
    if (mData.mPluginContainer == nullptr) {
        mData.mPluginContainer = this;
    }
    SpecificLoad(mData);

    const VArrayTemplate<VQmtPlugin*> plugins = Container().GetPlugins();
    VArrayTemplate<VQmtPlugin*> failed;
    for (int i = 0; i < plugins.GetCount(); ++i) {
        if (!plugins.GetAt(i)->Initialize(mData)) {
            failed.Add(plugins.GetAt(i));
        }
    }
    // Failures are removed only after the first loop, and each leaves the container before it is
    // destroyed, so the container never lists a dead plug-in.
    for (int i = 0; i < failed.GetCount(); ++i) {
        Container().Unregister(*failed.GetAt(i));
        failed.GetAt(i)->Destroy();
    }
}

void VQmtLoadingStrategy::Unload()
{
    VQmtPluginContainer& container = Container();
    const VArrayTemplate<VQmtPlugin*> plugins = container.GetPlugins();
    for (int i = 0; i < plugins.GetCount(); ++i) {
        plugins.GetAt(i)->Terminate();
    }
    container.DestroyPlugins();
    SpecificUnload();
}
