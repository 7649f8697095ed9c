// "Texture" and "LayeredTexture" objects. A texture that references another
// writes only what differs from it.
#include "vqmtio/qmt6/VQmtWriterQmt6.h"

#include "base/math/VQmtVector2.h"
#include "object/VQmtDocument.h"
#include "object/VQmtSdkManager.h"
#include "scene/shading/VQmtLayeredTexture.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"
#include "vqmtio/qmt6/ShadingRecords.h"

#include <cstring>


// Writes the document's textures in one pass, ordered by reference depth, and sends each to the
// layered or the plain method by its class. Both put the header and block frame around a body from
// ShadingRecords, which gets a callback for writing the properties and flags at its own point in
// the record.
bool VQmtWriterQmt6::WriteTextures(VQmtDocument* document)
{
    for (VQmtTexture* texture : qmt6::SortedByReferenceDepth(qmt6::SourceObjectsOf<VQmtTexture>(*document))) {
        // A layered texture is a texture too, so it has to be picked out here or it would be
        // written as a plain "Texture" record.
        if (texture->Is(VQmtLayeredTexture::ClassId))
            WriteVQmtLayeredTexture(*static_cast<VQmtLayeredTexture*>(texture));
        else
            WriteVQmtTexture(*texture);
    }
    return true;
}

bool VQmtWriterQmt6::WriteVQmtTexture(VQmtTexture& texture)
{
    if (!WriteVQmtObjectHeaderAndReferenceIfAny(&texture, "Texture"))
        return true;
    VQmt* file = File();
    file->FieldWriteBlockBegin();
    ShadingRecords::WriteTexture(file, texture, [&] { WriteVQmtObjectPropertiesAndFlags(&texture); });
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
    return true;
}

bool VQmtWriterQmt6::WriteVQmtLayeredTexture(VQmtLayeredTexture& texture)
{
    WriteObjectRecord(&texture, "LayeredTexture", [&] {
        ShadingRecords::WriteLayeredTexture(File(), texture, [&] { WriteVQmtObjectPropertiesAndFlags(&texture); });
    });
    return true;
}
