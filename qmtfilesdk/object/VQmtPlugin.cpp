#include "object/VQmtPlugin.h"

#include "object/VQmtObject.h"
#include "object/VQmtPluginContainer.h"
#include "object/VQmtSdkManager.h"

VQmtPlugin::VQmtPlugin(const VQmtPluginDefinition& definition)
    : mInitialized(false), mData(), mName(definition.mName), mVersion(definition.mVersion), mPluginSettings(nullptr)
{
    mLink.mPlugin = this;
}

VQmtPlugin::~VQmtPlugin()
{
    if (mPluginSettings != nullptr) {
        VQmtObject* settings = mPluginSettings;
        mPluginSettings = nullptr;
        settings->Destroy(false, false);
    }
    VQmtPluginContainer::Unlink(mLink);
}

bool VQmtPlugin::Initialize(const VQmtPluginData& data)
{
    if (mInitialized) {
        return true;
    }
    mData = data;
    VQmtObject* settings =
        data.mSdkManager != nullptr ? VQmtObject::Create(data.mSdkManager, "PluginSettings") : nullptr;
    if (settings != nullptr) {
        // The plug-in owns its settings: a Clear of the manager must not
        // destroy them under it.
        data.mSdkManager->UnregisterObject(settings);
    }
    VQmtObject* previous = mPluginSettings;
    mPluginSettings = settings;
    if (previous != nullptr) {
        previous->Destroy(false, false);
    }
    mInitialized = SpecificInitialize();
    return mInitialized;
}

bool VQmtPlugin::Terminate()
{
    if (!mInitialized) {
        return false;
    }
    const bool result = SpecificTerminate();
    mInitialized = false;
    return result;
}
