/*
 * Collects faces one at a time into the shared corner array. BeginFace notes where the array ends,
 * AddVertexGroup appends there, and EndFace either stores the face or cuts the array back. Only
 * one face can be open at once.
 */
#include "vqmtio/obj/VObjMesh.h"

void VObjMesh::BeginFace(int smoothingGroup, int material)
{
    mOpen = VObjFace();
    mOpen.mFirstCorner = static_cast<int>(mCorners.size());
    mOpen.mSmoothingGroup = smoothingGroup;
    mOpen.mMaterial = material;
    mOpenHasTextureCoordinate = false;
}

void VObjMesh::AddVertexGroup(const VIndexGroup& corner)
{
    if (corner.mNormal < 0)
        mOpen.mHasAllNormals = false;
    if (corner.mTexture < 0)
        mOpen.mHasAllTextureCoordinates = false;
    else
        mOpenHasTextureCoordinate = true;
    mCorners.push_back(corner);
    ++mOpen.mCornerCount;
}

void VObjMesh::EndFace(bool keep)
{
    if (!keep) {
        // The open face's corners are the array's tail, so this removes just them. The mesh-wide
        // flags below are left untouched by a dropped face.
        mCorners.resize(static_cast<size_t>(mOpen.mFirstCorner));
        return;
    }
    if (!mOpen.mHasAllNormals)
        mAllFacesHaveNormals = false;
    if (!mOpen.mHasAllTextureCoordinates)
        mAllFacesHaveTextureCoordinates = false;
    if (mOpen.mMaterial >= 0)
        mSomeFaceHasMaterial = true;
    if (mOpenHasTextureCoordinate)
        mSomeFaceHasTextureCoordinates = true;
    mFaces.push_back(mOpen);
}
