/*
 * Enters the image classes in a manager's class list and adds that step to the class chain.
 * Installing hands the catalogue two callbacks: one passes its manager to Module_ImageInit, which
 * registers the classes, the other leads to a release that does no work.
 */
#include "qmtimage/VQmtImageClasses.h"

#include "object/VQmtClassCatalogue.h"
#include "object/VQmtObject.h"
#include "object/VQmtObjectClasses.h"
#include "qmtimage/VQmtImage.h"
#include "qmtimage/VQmtImageProcess.h"
#include "qmtimage/VQmtRawImage.h"
#include "qmtimage/VQmtTiledImage.h"

namespace {

// The images' place in the class chain: right above the object model.
constexpr int kImageClassesRank = 4;

} // namespace

bool Module_ImageInit(VQmtSdkManager* manager)
{
    using VQmtSdkManager_internal::RegisterClass;
    if (manager == nullptr) {
        return false;
    }
    VQmtSdkManager& m = *manager;
    RegisterClass(m, VQmtImage::ClassId, "VQmtImage", VQmtObject::ClassId, VQmtImage::SdkManagerCreate, "VQmtImage",
                  nullptr);
    // The raw image's file type is spelt this way in scene files.
    RegisterClass(m, VQmtRawImage::ClassId, "VQmtRawImage", VQmtImage::ClassId, VQmtRawImage::SdkManagerCreate,
                  "VQmtRaweImage", nullptr);
    RegisterClass(m, VQmtTiledImage::ClassId, "VQmtTiledImage", VQmtImage::ClassId, VQmtTiledImage::SdkManagerCreate,
                  "VQmtTiledImage", nullptr);
    RegisterClass(m, VQmtImageProcess::ClassId, "VQmtImageProcess", VQmtObject::ClassId, nullptr, "VQmtImageProcess",
                  nullptr);
    return true;
}

bool Module_ImageRelease(VQmtSdkManager*)
{
    return true;
}

bool VQmtImageClasses_Register(VQmtSdkManager& manager)
{
    return Module_ImageInit(&manager);
}

void VQmtImageClasses_Release()
{
    // Null is enough here because Module_ImageRelease ignores its argument.
    Module_ImageRelease(nullptr);
}

bool VQmtImageClasses_Install()
{
    // Called on its own line so that the images' layer is added even when the object model's
    // install returns false; inside the && below it could be skipped. The result is true only when
    // both succeed.
    const bool below = VQmtObjectClasses_Install();
    return VQmtClassCatalogue_AddLayer(kImageClassesRank, &VQmtImageClasses_Register, &VQmtImageClasses_Release) &&
           below;
}
