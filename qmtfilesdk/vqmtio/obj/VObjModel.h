#pragma once

#include <string>
#include <vector>

#include "base/math/VQmtVector2.h"
#include "base/math/VQmtVector4.h"
#include "vqmtio/obj/VObjMesh.h"
#include "vqmtio/obj/VObjMtlEntry.h"
#include "vqmtio/obj/VObjSurf.h"

// Everything an OBJ file and its material libraries hold, as the parser
// collected it: the global vertex lists, the groups with their faces, the
// free-form surfaces and the materials that "usemtl" selected. The scene
// builder turns it into nodes; nothing here knows the scene.
class VObjModel
{
public:
    // A material that "usemtl" named, with the library entry read for it
    // (-1 while no open library held it). Names compare without regard to
    // case, as the first "usemtl" wrote them.
    struct MaterialSlot
    {
        std::string mName;
        int mEntry = -1;
    };

    // "v": x, y, z, w (w 1 unless given).
    std::vector<VQmtVector4> mPositions;
    // "v x y z r g b": the colours of the positions; empty when no "v" gave
    // one, else as long as mPositions (white where none was given).
    std::vector<VQmtVector4> mColors;
    // "vt": u, v.
    std::vector<VQmtVector2> mTextureCoordinates;
    // "vn": x, y, z.
    std::vector<VQmtVector4> mNormals;
    // "vp": u, v, w; kept, used by nothing.
    std::vector<VQmtVector4> mParameterVertices;

    // The groups in the order of their first "f".
    std::vector<VObjMesh> mGroups;
    // The surface blocks in file order, also those no node is made for (each
    // still takes its name, as the file's own numbering of names expects).
    std::vector<VObjSurf> mSurfaces;

    // Every entry of every library that opened, in "mtllib" order.
    std::vector<VObjMtlEntry> mLibraryEntries;
    std::vector<MaterialSlot> mMaterials;
    // Some material that a face or surface uses carries a texture.
    bool mTextured = false;
};
