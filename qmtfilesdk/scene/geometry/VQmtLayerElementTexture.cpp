/*
 * Creates and copies texture elements, adding a blend mode and an alpha to the shared arrays and
 * modes.
 */
#include "scene/geometry/VQmtLayerElementTexture.h"

VQmtLayerElementTexture::VQmtLayerElementTexture() : mBlendMode(eTranslucent), mAlpha(1.0)
{
    SetReferenceMode(eIndexToDirect);
}

VQmtLayerElementTexture::~VQmtLayerElementTexture() {}

VQmtLayerElementTexture* VQmtLayerElementTexture::Create(VQmtLayerContainer* owner, const char* name)
{
    VQmtLayerElementTexture* element = new VQmtLayerElementTexture();
    Initialise(element, owner, name, DTLayerElementTexture);
    return element;
}

VQmtLayerElementTexture& VQmtLayerElementTexture::operator=(const VQmtLayerElementTexture& source)
{
    if (&source == this)
        return *this;
    // A source in direct mode leaves this element's index array as it was.
    CopyContentFrom(source);
    mBlendMode = source.mBlendMode;
    mAlpha = source.mAlpha;
    return *this;
}

int VQmtLayerElementTexture::MemorySize() const
{
    // With 2 references of 8 bytes and 3 indices this gives 16 + 12 + 12 = 40.
    return VQmtLayerElementTemplate<VQmtTexture*>::MemorySize() + 12;
}
