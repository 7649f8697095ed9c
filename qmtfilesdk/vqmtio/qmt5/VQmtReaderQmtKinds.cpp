// The record readers of the kinds whose content the reader does not read
// yet: geometry, shading and media, cameras and lights, deformers and
// poses, characters and constraints, scene-wide settings and takes. Each is
// called at its place in the read order. The objects the dispatch creates
// for them keep their defaults, and the user is told so; poses and
// constraints, which make no sense without their content, answer false and
// are dropped.
#include "vqmtio/qmt5/VQmtReaderQmt.h"

bool VQmtReaderQmt::ReadVQmtMesh(VQmtMesh&)
{
    WarnContentNotRead("Mesh");
    return true;
}

bool VQmtReaderQmt::ReadVQmtNurb(VQmtNurb&)
{
    WarnContentNotRead("Nurb");
    return true;
}

bool VQmtReaderQmt::ReadVQmtPatch(VQmtPatch&)
{
    WarnContentNotRead("Patch");
    return true;
}

bool VQmtReaderQmt::ReadVQmtMarker(VQmtMarker&)
{
    WarnContentNotRead("Marker");
    return true;
}

bool VQmtReaderQmt::ReadVQmtLight(VQmtLight&)
{
    WarnContentNotRead("Light");
    return true;
}

bool VQmtReaderQmt::ReadVQmtCamera(VQmtCamera&)
{
    WarnContentNotRead("Camera");
    return true;
}

bool VQmtReaderQmt::ReadVQmtCameraSwitcher(VQmtCameraSwitcher&)
{
    WarnContentNotRead("CameraSwitcher");
    return true;
}

bool VQmtReaderQmt::ReadVQmtSurfaceMaterial(VQmtSurfaceMaterial&)
{
    WarnContentNotRead("Material");
    return true;
}

bool VQmtReaderQmt::ReadVQmtTexture(VQmtTexture&)
{
    WarnContentNotRead("Texture");
    return true;
}

bool VQmtReaderQmt::ReadVQmtVideo(VQmtVideo&)
{
    WarnContentNotRead("Video");
    return true;
}

bool VQmtReaderQmt::ReadVQmtSkin(VQmtSkin&)
{
    WarnContentNotRead("Skin");
    return true;
}

bool VQmtReaderQmt::ReadVQmtCluster(VQmtCluster&)
{
    WarnContentNotRead("Cluster");
    return true;
}

bool VQmtReaderQmt::ReadVQmtPose(VQmtScene&, VQmtPose&, bool)
{
    WarnContentNotRead("Pose");
    return false;
}

bool VQmtReaderQmt::ReadVQmtConstraint(VQmtConstraint&)
{
    WarnContentNotRead("Constraint");
    return false;
}

bool VQmtReaderQmt::ReadVQmtCharacter(VQmtCharacter&)
{
    WarnContentNotRead("Character");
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
