/*
 * Supplies what generators of image widget previews share: one lasting descriptor for the whole
 * class and the string property TargetProperty, which starts empty and is set up on each object
 * before the inherited properties are constructed.
 */
#include "scene/assets/VQmtImageWidgetPreviewGenerator.h"

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"

QMT_OBJECT_IMPLEMENT(VQmtImageWidgetPreviewGenerator)

const VQmtPreviewDescriptor VQmtImageWidgetPreviewGenerator::kImageWidgetPreview(VQmtPreviewDescriptor::Lasting(), "ImageWidgetPreview", "VQmtImage");

VQmtImageWidgetPreviewGenerator::VQmtImageWidgetPreviewGenerator(VQmtSdkManager& manager, const char* name)
    : VQmtThumbnailGenerator(manager, name)
{
}

VQmtImageWidgetPreviewGenerator::~VQmtImageWidgetPreviewGenerator() {}

bool VQmtImageWidgetPreviewGenerator::ConstructProperties(bool forceSet)
{
    TargetProperty.StaticInit(this, "TargetProperty", DTString, VString(""), forceSet);
    return VQmtObject::ConstructProperties(forceSet);
}
