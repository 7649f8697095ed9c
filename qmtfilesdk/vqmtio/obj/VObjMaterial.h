#pragma once

#include <string>

class VQmtSurfaceMaterial;
class VQmtTexture;

// One entry of the material library the OBJ writer writes: a (surface
// material, texture) pair that a "usemtl" line names, under a name unique
// in the library. It owns only its name.
struct VObjMaterial
{
    VQmtSurfaceMaterial* mMaterial = nullptr;
    VQmtTexture* mTexture = nullptr;
    std::string mName;
};
