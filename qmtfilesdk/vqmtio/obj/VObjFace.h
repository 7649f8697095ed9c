#pragma once

// One "f" statement of a group: its corners are the run
// mFirstCorner .. mFirstCorner + mCornerCount - 1 of the group's corner
// array (VObjMesh), so a million faces cost no allocation each.
struct VObjFace
{
    int mFirstCorner = 0;
    int mCornerCount = 0;
    // The material slot (VObjModel::mMaterials) current when the face was
    // read, -1 when none was; the slot's entry gives the texture.
    int mMaterial = -1;
    // "s": the smoothing group current when the face was read (0 for off).
    int mSmoothingGroup = 0;
    // False once a corner without a normal ("f 1 2 3", "f 1/1 2/2 3/3") or
    // without a texture coordinate was added.
    bool mHasAllNormals = true;
    bool mHasAllTextureCoordinates = true;
};
