/*
 * Registers classes of three library areas with a manager, passing for each its id, name, parent
 * id and creation function. Each init function checks the manager before forming a reference to
 * it, and registers a parent from its own area ahead of the classes derived from it. The release
 * functions ignore their argument and answer true.
 */
#include "catalogue/ModuleRegistration.h"

#include "object/VQmtObject.h"
#include "object/VQmtSdkManager.h"
#include "qmtimage/VQmtImage.h"
#include "qmtimage/VQmtImageProcess.h"
#include "qmtimage/VQmtRawImage.h"
#include "qmtimage/VQmtTiledImage.h"
#include "scene/graph/VQmtTakeNodeContainer.h"
#include "scene/processing/VQmtProcessorShaderDependency.h"
#include "scene/processing/VQmtProcessorXRefCopy.h"
#include "scene/processing/VQmtProcessorXRefCopyUserLibrary.h"
#include "scene/shading/VQmtShadingObject.h"
#include "scene/processing/VQmtProcessor.h"

using VQmtSdkManager_internal::RegisterClass;

bool Module_3DInit(VQmtSdkManager* manager)
{
    if (manager == nullptr) {
        return false;
    }
    // The parent, VQmtTakeNodeContainer, is not registered by this function; only its ClassId is
    // passed on.
    RegisterClass(*manager, VQmtShadingObject::ClassId, "VQmtShadingObject", VQmtTakeNodeContainer::ClassId,
                  VQmtShadingObject::SdkManagerCreate, nullptr, nullptr);
    return true;
}

bool Module_ProcessorsInit(VQmtSdkManager* manager)
{
    if (manager == nullptr) {
        return false;
    }
    VQmtSdkManager& m = *manager;
    // Keep this order when adding a processor: VQmtProcessor comes first, then
    // VQmtProcessorXRefCopy, then the user library variant that names the latter as its parent.
    // Processors pass null where the images pass a file type.
    RegisterClass(m, VQmtProcessor::ClassId, "VQmtProcessor", VQmtObject::ClassId, VQmtProcessor::SdkManagerCreate,
                  nullptr, nullptr);
    RegisterClass(m, VQmtProcessorXRefCopy::ClassId, "VQmtProcessorXRefCopy", VQmtProcessor::ClassId,
                  VQmtProcessorXRefCopy::SdkManagerCreate, nullptr, nullptr);
    RegisterClass(m, VQmtProcessorXRefCopyUserLibrary::ClassId, "VQmtProcessorXRefCopyUserLibrary",
                  VQmtProcessorXRefCopy::ClassId, VQmtProcessorXRefCopyUserLibrary::SdkManagerCreate, nullptr,
                  nullptr);
    RegisterClass(m, VQmtProcessorShaderDependency::ClassId, "VQmtProcessorShaderDependency", VQmtProcessor::ClassId,
                  VQmtProcessorShaderDependency::SdkManagerCreate, nullptr, nullptr);
    return true;
}

bool Module_ImageInit(VQmtSdkManager* manager)
{
    if (manager == nullptr) {
        return false;
    }
    VQmtSdkManager& m = *manager;
    // The base image precedes the raw and tiled images, which both use its ClassId as parent.
    RegisterClass(m, VQmtImage::ClassId, "VQmtImage", VQmtObject::ClassId, VQmtImage::SdkManagerCreate, "VQmtImage",
                  nullptr);
    // The raw image's file type is spelt this way in scene files.
    RegisterClass(m, VQmtRawImage::ClassId, "VQmtRawImage", VQmtImage::ClassId, VQmtRawImage::SdkManagerCreate,
                  "VQmtRaweImage", nullptr);
    RegisterClass(m, VQmtTiledImage::ClassId, "VQmtTiledImage", VQmtImage::ClassId, VQmtTiledImage::SdkManagerCreate,
                  "VQmtTiledImage", nullptr);
    // Registered with a null creation function, unlike the other image classes, and derived from
    // VQmtObject rather than VQmtImage.
    RegisterClass(m, VQmtImageProcess::ClassId, "VQmtImageProcess", VQmtObject::ClassId, nullptr,
                  "VQmtImageProcess", nullptr);
    return true;
}

bool Module_3DRelease(VQmtSdkManager*)
{
    return true;
}

bool Module_ImageRelease(VQmtSdkManager*)
{
    return true;
}

bool Module_ProcessorsRelease(VQmtSdkManager*)
{
    return true;
}
