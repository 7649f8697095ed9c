#pragma once

#include "scene/graph/VQmtTakeNodeContainer.h"

class VQmtImplementation;

// Base of everything that describes how a surface is shaded (materials,
// textures, lights through their shaders); shader implementations are
// connected to it.
class VQmtShadingObject : public VQmtTakeNodeContainer
{
    QMT_OBJECT_DECLARE(VQmtShadingObject, VQmtTakeNodeContainer)

public:
    int Compare(VQmtObject* other, eQmtCompare mode) override;

protected:
    VQmtShadingObject(VQmtSdkManager& manager, const char* name);
    ~VQmtShadingObject() override;
};

// The render targets for which GetImplementation looks up a shader.
enum ImplementationTarget
{
    eTargetPreview = 0,
    eTargetMentalRay = 1,
    eTargetCgfx = 2,
    eTargetHlsl = 3,
};

// The implementation that renders the object for the target: among the
// object's implementations whose API and language fit the target, the last
// in connection order. An object without one is answered for the object it
// refers to (reference clones), and an implementation that refers to another
// implementation is replaced by it. Both chains are walked a bounded number
// of steps, so a cycle ends. Null when none fits or the target is unknown.
VQmtImplementation* GetImplementation(const VQmtObject* object, int target);
