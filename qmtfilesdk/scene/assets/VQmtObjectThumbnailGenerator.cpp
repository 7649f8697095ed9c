#include "scene/assets/VQmtObjectThumbnailGenerator.h"

#include "object/VQmtSdkManager.h"
#include "qmtimage/VQmtImagePixelFormat.h"
#include "qmtimage/VQmtRawImage.h"

QMT_OBJECT_IMPLEMENT(VQmtObjectThumbnailGenerator)

VQmtObjectThumbnailGenerator::VQmtObjectThumbnailGenerator(VQmtSdkManager& manager, const char* name)
    : VQmtThumbnailGenerator(manager, name)
{
}

VQmtObjectThumbnailGenerator::~VQmtObjectThumbnailGenerator() {}

VQmtObject* VQmtObjectThumbnailGenerator::GeneratePreview(AbortCallback*)
{
    const VQmtObject* target = GetTarget();
    if (target == nullptr) {
        return nullptr;
    }
    VQmtRawImage* image = VQmtRawImage::Create(target->GetQmtSdkManager(), "ThumbnailPreview");
    if (image != nullptr) {
        image->Init(VQmtImagePixelFormat(VQmtImagePixelFormat::e8Bit, VQmtImagePixelFormat::eRGBA), kThumbnailSize,
                    kThumbnailSize);
    }
    return image;
}

int VQmtObjectThumbnailGenerator::Compare(VQmtObject* other, eQmtCompare)
{
    return other != nullptr && other->Is(ClassId) ? 1 : 0;
}
