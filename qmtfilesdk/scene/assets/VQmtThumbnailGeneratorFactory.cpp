/*
 * Offers thumbnail generators for objects that carry a "thumbnail" property, matching requests
 * against one shared descriptor.
 */
#include "scene/assets/VQmtThumbnailGeneratorFactory.h"

#include "object/VQmtObject.h"
#include "scene/assets/VQmtObjectThumbnailGenerator.h"

const VQmtPreviewDescriptor VQmtThumbnailGeneratorFactory::kThumbnailPreview(VQmtPreviewDescriptor::Lasting(), "ThumbnailPreview", "VQmtImage");

bool VQmtThumbnailGeneratorFactory::CanGeneratePreviewFor(const VQmtObject* object, VQmtPreviewDescriptor descriptor)
{
    // The null test has to come before the root property is read.
    return descriptor == kThumbnailPreview && object != nullptr &&
           object->GetRootProperty().GetPropertyHandle().Find("thumbnail", true).Valid();
}

VQmtPreviewGenerator* VQmtThumbnailGeneratorFactory::CreateSpecificPreviewGenerator(const VQmtObject* object,
                                                                                    VQmtPreviewDescriptor)
{
    // The descriptor is not looked at here; CanGeneratePreviewFor is the check for it.
    return object != nullptr ? VQmtObjectThumbnailGenerator::Create(object->GetQmtSdkManager(), "") : nullptr;
}
