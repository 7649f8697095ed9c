#pragma once

#include "scene/geometry/VQmtLayerElementTemplate.h"
#include "scene/shading/VQmtTexture.h"

// The textures of one texture channel: texture references, how they blend
// and their alpha. A layer gives the element its channel's data type.
class VQmtLayerElementTexture : public VQmtLayerElementTemplate<VQmtTexture*>
{
public:
    enum EBlendMode
    {
        eTranslucent = 0,
        eAdd = 1,
        eModulate = 2,
        eModulate2 = 3,
        eMaxBlend = 4,
    };

    // A new element in index-to-direct mode, blend mode translucent, alpha 1.
    static VQmtLayerElementTexture* Create(VQmtLayerContainer* owner, const char* name);

    EBlendMode GetBlendMode() const { return mBlendMode; }
    void SetBlendMode(EBlendMode mode) { mBlendMode = mode; }
    double GetAlpha() const { return mAlpha; }
    void SetAlpha(double alpha) { mAlpha = alpha; }

    // The texture references and indices that the source's reference mode
    // uses (each under a write lock of this element's array), both modes,
    // the blend mode and the alpha. The name and the data type stay.
    VQmtLayerElementTexture& operator=(const VQmtLayerElementTexture& source);

    int MemorySize() const override;

protected:
    VQmtLayerElementTexture();
    ~VQmtLayerElementTexture() override;

private:
    EBlendMode mBlendMode;
    double mAlpha;
};
