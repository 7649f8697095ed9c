// The readers of the content of each object type's records, called by the
// object dispatch inside the record's block. A type whose content is not
// read yet keeps its object as made and passes over the record's content.
#include "vqmtio/qmt6/VQmtReaderQmt6.h"

#include "object/VQmtDocument.h"
#include "scene/assets/VQmtDocumentInfo.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "vqmtio/fieldstream/VQmt.h"

#include <strings.h>

// ---- Deformers and caches ----------------------------------------------------------------------

bool VQmtReaderQmt6::ReadVQmtSkin(VQmtSkin&) { return true; }
bool VQmtReaderQmt6::ReadVQmtCluster(VQmtCluster&) { return true; }
bool VQmtReaderQmt6::ReadVQmtCache(VQmtCache&) { return true; }

// ---- Materials, textures and media -------------------------------------------------------------

VQmtSurfaceMaterial* VQmtReaderQmt6::ReadVQmtSurfaceMaterial(const VString& name, const VString&,
                                                             VQmtSurfaceMaterial* reference)
{
    return CreateOrClone<VQmtSurfaceMaterial>(name, reference);
}

bool VQmtReaderQmt6::ReadVQmtTexture(VQmtTexture&) { return true; }
bool VQmtReaderQmt6::ReadVQmtLayeredTexture(VQmtLayeredTexture&) { return true; }
bool VQmtReaderQmt6::ReadVQmtThumbnail(VQmtThumbnail&) { return true; }
bool VQmtReaderQmt6::ReadVQmtVideo(VQmtVideo&) { return true; }
bool VQmtReaderQmt6::ReadMedia(VQmtDocument*, const char*) { return true; }

// ---- Implementations and bindings --------------------------------------------------------------

bool VQmtReaderQmt6::ReadVQmtBindingTable(VQmtBindingTable&) { return true; }
bool VQmtReaderQmt6::ReadVQmtBindingOperator(VQmtBindingOperator&) { return true; }


// ---- Global settings ---------------------------------------------------------------------------

bool VQmtReaderQmt6::ReadGlobalSettingsInMainSection() { return true; }
void VQmtReaderQmt6::ReadAmbientColor(VQmtScene&) {}
void VQmtReaderQmt6::ReadFogOption(VQmtScene&) {}
void VQmtReaderQmt6::ReadShadowPlane(VQmtScene&) {}
void VQmtReaderQmt6::ReadTimeSettings(VQmtScene&) {}
void VQmtReaderQmt6::ReadCameraSettings(VQmtScene&) {}

// ---- Scene information -------------------------------------------------------------------------

VQmtDocumentInfo* VQmtReaderQmt6::ReadSceneInfo()
{
    VQmt* stream = Stream();
    if (!stream->FieldReadBegin("SceneInfo"))
        return nullptr;
    VQmtDocumentInfo* info = nullptr;
    if (stream->FieldReadBlockBegin())
    {
        info = ReadSceneInfo(VString(stream->FieldReadC("Type", "")));
        stream->FieldReadBlockEnd();
    }
    stream->FieldReadEnd();
    return info;
}

VQmtDocumentInfo* VQmtReaderQmt6::ReadSceneInfo(const VString& subType)
{
    if (strcasecmp(subType.Buffer(), "UserData") != 0)
        return nullptr;
    VQmt* stream = Stream();
    VQmtDocumentInfo* info = VQmtDocumentInfo::Create(&mManager, "");
    if (info == nullptr)
        return nullptr;
    stream->FieldReadI("Version", 100);
    if (stream->FieldReadBegin("MetaData"))
    {
        if (stream->FieldReadBlockBegin())
        {
            stream->FieldReadI("Version", 100);
            VString* const texts[] = {&info->mTitle,    &info->mSubject,  &info->mAuthor,
                                      &info->mKeywords, &info->mRevision, &info->mComment};
            const char* const names[] = {"Title", "Subject", "Author", "Keywords", "Revision", "Comment"};
            for (int i = 0; i < 6; ++i)
                *texts[i] = stream->FieldReadC(names[i], "");
            stream->FieldReadBlockEnd();
        }
        stream->FieldReadEnd();
    }
    ReadPropertiesAndFlags(info, stream, true);
    return info;
}
