/*
 * Declares an object list whose elements are entity handles, with its own class identity and
 * destruction.
 */
#pragma once

#include "legacy/VEntity.h"
#include "legacy/VObjectListTemplate.h"

// A list of weak entity handles.
class VEntityList : public VObjectListTemplate<HdlVEntity>
{
    VLEGACY_CLASS_IDENTITY()

public:
    static const bool DeclaredAsObject = true;

    VEntityList() {}
    ~VEntityList() override;

    void Destroy(int pFlags) override;
};
