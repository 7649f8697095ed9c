#pragma once

#include "object/VQmtObject.h"

// A pose of a character, stored as a small scene of its own.
class VQmtCharacterPose : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtCharacterPose, VQmtObject)

protected:
    VQmtCharacterPose(VQmtSdkManager& manager, const char* name);
    ~VQmtCharacterPose() override;
};
