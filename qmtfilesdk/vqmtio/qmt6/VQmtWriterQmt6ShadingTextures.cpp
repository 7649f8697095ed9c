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

#include <cstring>

namespace {
// "Texture_Alpha_Source": any other value is written as none.
const char* AlphaSourceText(int source)
{
    switch (source) {
    case 1:
        return "RGB_Intensity";
    case 2:
        return "Alpha_Black";
    default:
        return "None";
    }
}

bool Differ(const char* a, const char* b)
{
    return strcmp(a != nullptr ? a : "", b != nullptr ? b : "") != 0;
}

void WriteUV(VQmt* file, const char* recordName, VQmtVector2& uv)
{
    file->FieldWriteBegin(recordName);
    file->FieldWriteD(uv[0]);
    file->FieldWriteD(uv[1]);
    file->FieldWriteEnd();
}
} // namespace

bool VQmtWriterQmt6::WriteTextures(VQmtDocument* document)
{
    for (VQmtTexture* texture : qmt6::SortedByReferenceDepth(qmt6::SourceObjectsOf<VQmtTexture>(*document))) {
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
    VQmtObject* referencedObject = texture.GetReferenceTo();
    VQmtTexture* referenced = referencedObject != nullptr && referencedObject->Is(VQmtTexture::ClassId)
                                  ? static_cast<VQmtTexture*>(referencedObject)
                                  : nullptr;
    file->FieldWriteBlockBegin();
    if (referenced == nullptr || Differ(texture.GetTextureType(), referenced->GetTextureType()))
        file->FieldWriteC("Type", texture.GetTextureType());
    file->FieldWriteI("Version", 202);
    const VString name = texture.GetNameWithNameSpacePrefix();
    if (referenced == nullptr || Differ(name, referenced->GetNameWithNameSpacePrefix()))
        file->FieldWriteC("TextureName", name);
    WriteVQmtObjectPropertiesAndFlags(&texture);
    if (referenced == nullptr || Differ(texture.GetMediaName(), referenced->GetMediaName()))
        file->FieldWriteC("Media", VQmtSdkManager::PrefixName("Video::", texture.GetMediaName()));
    if (referenced == nullptr || Differ(texture.GetFileName(), referenced->GetFileName()))
        file->FieldWriteC("FileName", texture.GetFileName());
    if (referenced == nullptr || Differ(texture.GetRelativeFileName(), referenced->GetRelativeFileName()))
        file->FieldWriteC("RelativeFilename", texture.GetRelativeFileName());
    VQmtVector2& translation = texture.GetUVTranslation();
    if (referenced == nullptr || translation[0] != referenced->GetUVTranslation()[0] ||
        translation[1] != referenced->GetUVTranslation()[1])
        WriteUV(file, "ModelUVTranslation", translation);
    VQmtVector2& scaling = texture.GetUVScaling();
    if (referenced == nullptr || scaling[0] != referenced->GetUVScaling()[0] ||
        scaling[1] != referenced->GetUVScaling()[1])
        WriteUV(file, "ModelUVScaling", scaling);
    const char* alpha = AlphaSourceText(static_cast<int>(texture.GetAlphaSource()));
    if (referenced == nullptr || Differ(alpha, AlphaSourceText(static_cast<int>(referenced->GetAlphaSource()))))
        file->FieldWriteC("Texture_Alpha_Source", alpha);
    if (referenced == nullptr || texture.GetCroppingLeft() != referenced->GetCroppingLeft() ||
        texture.GetCroppingRight() != referenced->GetCroppingRight() ||
        texture.GetCroppingTop() != referenced->GetCroppingTop() ||
        texture.GetCroppingBottom() != referenced->GetCroppingBottom()) {
        file->FieldWriteBegin("Cropping");
        file->FieldWriteI(texture.GetCroppingLeft());
        file->FieldWriteI(texture.GetCroppingRight());
        file->FieldWriteI(texture.GetCroppingTop());
        file->FieldWriteI(texture.GetCroppingBottom());
        file->FieldWriteEnd();
    }
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
    return true;
}

bool VQmtWriterQmt6::WriteVQmtLayeredTexture(VQmtLayeredTexture& texture)
{
    WriteObjectRecord(&texture, "LayeredTexture", [&] {
        VQmt* file = File();
        file->FieldWriteI("LayeredTexture", 100);
        WriteVQmtObjectPropertiesAndFlags(&texture);
        file->FieldWriteBegin("BlendModes");
        // One mode per input, as the texture keeps them.
        VQmtLayeredTexture::EBlendMode mode = static_cast<VQmtLayeredTexture::EBlendMode>(0);
        for (int i = 0; texture.GetTextureBlendMode(i, mode); ++i)
            file->FieldWriteI(static_cast<int>(mode));
        file->FieldWriteEnd();
    });
    return true;
}
