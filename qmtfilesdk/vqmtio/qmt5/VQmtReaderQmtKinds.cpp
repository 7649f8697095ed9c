// The record readers of the kinds whose content the reader does not read
// yet: geometry, shading and media, cameras and lights, deformers and
// poses, characters and constraints, scene-wide settings and takes. Each is
// called at its place in the read order. The objects the dispatch creates
// for them keep their defaults; poses and constraints, which make no sense
// without their content, answer false and are dropped.
#include "vqmtio/qmt5/VQmtReaderQmt.h"

bool VQmtReaderQmt::ReadVQmtMesh(VQmtMesh&)
{
    return true;
}

bool VQmtReaderQmt::ReadVQmtNurb(VQmtNurb&)
{
    return true;
}

bool VQmtReaderQmt::ReadVQmtPatch(VQmtPatch&)
{
    return true;
}

bool VQmtReaderQmt::ReadVQmtMarker(VQmtMarker&)
{
    return true;
}

bool VQmtReaderQmt::ReadVQmtLight(VQmtLight&)
{
    return true;
}

bool VQmtReaderQmt::ReadVQmtCamera(VQmtCamera&)
{
    return true;
}

bool VQmtReaderQmt::ReadVQmtCameraSwitcher(VQmtCameraSwitcher&)
{
    return true;
}

bool VQmtReaderQmt::ReadVQmtSurfaceMaterial(VQmtSurfaceMaterial&)
{
    return true;
}

bool VQmtReaderQmt::ReadVQmtTexture(VQmtTexture&)
{
    return true;
}

bool VQmtReaderQmt::ReadVQmtVideo(VQmtVideo&)
{
    return true;
}

bool VQmtReaderQmt::ReadVQmtSkin(VQmtSkin&)
{
    return true;
}

bool VQmtReaderQmt::ReadVQmtCluster(VQmtCluster&)
{
    return true;
}

bool VQmtReaderQmt::ReadVQmtPose(VQmtScene&, VQmtPose&, bool)
{
    return false;
}

bool VQmtReaderQmt::ReadVQmtConstraint(VQmtConstraint&)
{
    return false;
}

bool VQmtReaderQmt::ReadVQmtCharacter(VQmtCharacter&)
{
    return true;
}

bool VQmtReaderQmt::ReadCameraSwitcher(VQmtScene&)
{
    return true;
}

bool VQmtReaderQmt::ResolveCameraBackgrounds(VQmtScene&)
{
    return true;
}

bool VQmtReaderQmt::ResolveLinks(VQmtNode&)
{
    return true;
}

void VQmtReaderQmt::RemoveDuplicateTextures(VQmtScene&) {}

void VQmtReaderQmt::RemoveDuplicateMaterials(VQmtScene&) {}

bool VQmtReaderQmt::ReadMedia(VQmtScene&, const char*)
{
    return true;
}

bool VQmtReaderQmt::ReadGobos(VQmtScene&)
{
    return true;
}

bool VQmtReaderQmt::ReadCharacters(VQmtScene&)
{
    return true;
}

bool VQmtReaderQmt::ReadGlobalSettings(VQmtScene&)
{
    return true;
}

bool VQmtReaderQmt::ReadPoses(VQmtScene&, bool)
{
    return true;
}

bool VQmtReaderQmt::ReadAnimation(VQmtScene&)
{
    return true;
}

void VQmtReaderQmt::ReorderCameraSwitcherIndices(VQmtScene&) {}
