#pragma once

#include "object/VQmtPeripheral.h"

// A peripheral that keeps nothing: an unload through it is refused, so the
// object keeps its content, and nothing can be loaded from it.
class NullPeripheral : public VQmtPeripheral
{
public:
    void Reset() override;
    bool UnloadContentOf(VQmtObject* object) override;
    bool LoadContentOf(VQmtObject* object) override;
    bool CanUnloadContentOf(VQmtObject* object) override;
    bool CanLoadContentOf(VQmtObject* object) override;
    void InitializeConnectionsOf(VQmtObject* object) override;
    void UninitializeConnectionsOf(VQmtObject* object) override;
};
