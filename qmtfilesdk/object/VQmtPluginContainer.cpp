#include "object/VQmtPluginContainer.h"

VQmtPluginContainer::VQmtPluginContainer() {}

VQmtPluginContainer::~VQmtPluginContainer()
{
    DestroyPlugins();
}

void VQmtPluginContainer::Unlink(VQmtPluginLink& link)
{
    link.mPrevious->mNext = link.mNext;
    link.mNext->mPrevious = link.mPrevious;
    link.mNext = &link;
    link.mPrevious = &link;
}

void VQmtPluginContainer::Register(VQmtPlugin& plugin)
{
    VQmtPluginLink& link = plugin.mLink;
    Unlink(link);
    link.mPlugin = &plugin;
    link.mPrevious = mHead.mPrevious;
    link.mNext = &mHead;
    mHead.mPrevious->mNext = &link;
    mHead.mPrevious = &link;
}

void VQmtPluginContainer::Unregister(VQmtPlugin& plugin)
{
    for (VQmtPluginLink* link = mHead.mNext; link != &mHead; link = link->mNext) {
        if (link->mPlugin == &plugin) {
            Unlink(*link);
            return;
        }
    }
}

VArrayTemplate<VQmtPlugin*> VQmtPluginContainer::GetPlugins() const
{
    VArrayTemplate<VQmtPlugin*> plugins;
    for (const VQmtPluginLink* link = mHead.mNext; link != &mHead; link = link->mNext) {
        if (link->mPlugin != nullptr) {
            plugins.Add(link->mPlugin);
        }
    }
    return plugins;
}

void VQmtPluginContainer::DestroyPlugins()
{
    while (!IsEmpty()) {
        VQmtPluginLink* first = mHead.mNext;
        VQmtPlugin* plugin = first->mPlugin;
        // Out of the list before it goes, so that a plug-in whose Destroy
        // keeps it alive cannot hold up the loop.
        Unlink(*first);
        if (plugin != nullptr) {
            plugin->Destroy();
        }
    }
}
