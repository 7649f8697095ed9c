#pragma once

#include "object/VQmtPluginContainer.h"
#include "object/VQmtPluginData.h"

// A plug-in container that knows how to bring plug-ins in and take them out
// again. Load initialises the plug-ins of the container (destroying those
// that fail); Unload terminates and destroys them all.
class VQmtLoadingStrategy : public VQmtPluginContainer
{
public:
    VQmtLoadingStrategy();
    ~VQmtLoadingStrategy() override;

    // Without an emitter the strategy's own is used, without a container
    // the strategy itself.
    void Load(VQmtPluginData& data);
    void Unload();

    const VQmtPluginData& GetData() const { return mData; }

protected:
    // The strategy's own steps: bring plug-ins into the container before
    // they are initialised, and release what SpecificLoad took.
    virtual void SpecificLoad(VQmtPluginData& data) = 0;
    virtual void SpecificUnload() = 0;

private:
    VQmtPluginContainer& Container();

    VQmtPluginData mData;
};
