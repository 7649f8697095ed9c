#pragma once

#include "object/VQmtObject.h"

// The object through which a character's control set is stored in scene files.
class VQmtControlSetPlug : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtControlSetPlug, VQmtObject)

protected:
    VQmtControlSetPlug(VQmtSdkManager& manager, const char* name);
    ~VQmtControlSetPlug() override;
};
