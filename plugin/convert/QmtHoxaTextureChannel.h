#pragma once

#include "convert/QmtHoxaUtility.h"
#include "scene/geometry/VQmtLayerElement.h"

// A texture channel of the format and the shader attribute that feeds it.
struct QmtHoxaTextureChannel
{
    VQmtLayerElement::ELayerElementType channel;
    eHoxaPlugId attribute;
};

// The texture channels of a shader, in the order they are exported and
// imported.
inline constexpr QmtHoxaTextureChannel kQmtHoxaTextureChannels[] = {
    {VQmtLayerElement::eEmissiveTextures, eHoxaPlugIncandescence},
    {VQmtLayerElement::eAmbientTextures, eHoxaPlugAmbientColor},
    {VQmtLayerElement::eDiffuseTextures, eHoxaPlugColor},
    {VQmtLayerElement::eDiffuseFactorTextures, eHoxaPlugDiffuse},
    {VQmtLayerElement::eSpecularTextures, eHoxaPlugSpecularColor},
    {VQmtLayerElement::eShininessTextures, eHoxaPlugCosinePower},
    {VQmtLayerElement::eBumpTextures, eHoxaPlugNormalCamera},
    {VQmtLayerElement::eTransparentTextures, eHoxaPlugTransparency},
    {VQmtLayerElement::eReflectionTextures, eHoxaPlugReflectedColor},
    {VQmtLayerElement::eReflectionFactorTextures, eHoxaPlugReflectivity},
};
