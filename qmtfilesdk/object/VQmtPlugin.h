#pragma once

#include "base/core/VString.h"
#include "object/VQmtPluginData.h"
#include "object/VQmtPluginDefinition.h"
#include "object/events/VQmtListener.h"

class VQmtObject;
class VQmtPlugin;

// The place of a plug-in in its container's circular list; the container's
// head has no plug-in.
struct VQmtPluginLink
{
    VQmtPluginLink* mNext = this;
    VQmtPluginLink* mPrevious = this;
    VQmtPlugin* mPlugin = nullptr;
};

// A plug-in of the library: initialised with a manager by the loading
// strategy of its container, it binds handlers for the library's events
// (import and export begin and end) and is terminated and destroyed when the
// strategy is unloaded. Derived classes give the three pure operations;
// Destroy deletes the plug-in.
class VQmtPlugin : public vqmtevents::VQmtListener
{
public:
    explicit VQmtPlugin(const VQmtPluginDefinition& definition);

    VQmtPlugin(const VQmtPlugin&) = delete;
    VQmtPlugin& operator=(const VQmtPlugin&) = delete;

    // Deletes the plug-in; its destruction takes it out of its container.
    virtual void Destroy() = 0;

    // Copies the data, makes a new settings object and runs the plug-in's
    // own start, whose answer becomes the initialised flag. Answers true at
    // once when the plug-in is initialised already.
    bool Initialize(const VQmtPluginData& data);
    // Runs the plug-in's own stop; false when it is not initialised.
    bool Terminate();

    bool IsInitialized() const { return mInitialized; }
    const VQmtPluginData& GetData() const { return mData; }
    const VString& GetName() const { return mName; }
    const VString& GetVersion() const { return mVersion; }
    // The object named "PluginSettings" made by Initialize; owned by the
    // plug-in (the manager's Clear leaves it alone).
    VQmtObject* GetPluginSettings() const { return mPluginSettings; }

protected:
    virtual ~VQmtPlugin();

    virtual bool SpecificInitialize() = 0;
    virtual bool SpecificTerminate() = 0;

private:
    friend class VQmtPluginContainer;

    VQmtPluginLink mLink;
    bool mInitialized;
    VQmtPluginData mData;
    VString mName;
    VString mVersion;
    VQmtObject* mPluginSettings;
};
