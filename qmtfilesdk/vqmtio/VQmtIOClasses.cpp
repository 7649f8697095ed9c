#include "vqmtio/VQmtIOClasses.h"

#include "object/IQmtSdkManagerServices.h"
#include "object/IQmtXRefResolver.h"
#include "object/VQmtClassCatalogue.h"
#include "object/VQmtObject.h"
#include "object/VQmtSdkManagerHooks.h"
#include "scene/VQmtSceneClasses.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/VQmtIO.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/VQmtImageConverter.h"
#include "vqmtio/VQmtImporter.h"
#include "vqmtio/VQmtSdkManagerServices.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/VQmtStreamOptions3dsReader.h"
#include "vqmtio/VQmtStreamOptions3dsWriter.h"
#include "vqmtio/VQmtStreamOptionsColladaReader.h"
#include "vqmtio/VQmtStreamOptionsColladaWriter.h"
#include "vqmtio/VQmtStreamOptionsDxfReader.h"
#include "vqmtio/VQmtStreamOptionsDxfWriter.h"
#include "vqmtio/VQmtStreamOptionsMotionReader.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/VQmtStreamOptionsObjReader.h"
#include "vqmtio/VQmtStreamOptionsObjWriter.h"
#include "vqmtio/VQmtStreamOptionsQmtReader.h"
#include "vqmtio/VQmtStreamOptionsQmtWriter.h"
#include "vqmtio/VQmtXRefManager.h"
#include "vqmtio/qmt7/VQmtEmbeddedFilesAccumulator.h"

#include <memory>

namespace {

// The IO's place in the class chain: above the scene.
constexpr int kIOClassesRank = 7;

// The scene makes its own cross-reference resolvers through this factory.
std::unique_ptr<IQmtXRefResolver> MakeXRefManagerResolver()
{
    return std::make_unique<VQmtXRefManager>();
}

} // namespace

bool VQmtIOClasses_Register(VQmtSdkManager& m)
{
    using VQmtSdkManager_internal::RegisterClass;
    RegisterClass(m, VQmtImageConverter::ClassId, "VQmtImageConverter", VQmtObject::ClassId,
                  VQmtImageConverter::SdkManagerCreate, nullptr, nullptr);
    RegisterClass(m, VQmtIOSettings::ClassId, "VQmtIOSettings", VQmtObject::ClassId, VQmtIOSettings::SdkManagerCreate,
                  nullptr, nullptr);
    RegisterClass(m, VQmtIO::ClassId, "VQmtIO", VQmtObject::ClassId, VQmtIO::SdkManagerCreate, nullptr, nullptr);
    RegisterClass(m, VQmtStreamOptions::ClassId, "VQmtStreamOptions", VQmtObject::ClassId,
                  VQmtStreamOptions::SdkManagerCreate, nullptr, nullptr);

#define QMT_STREAM_OPTIONS(Class)                                                                                      \
    RegisterClass(m, Class::ClassId, #Class, VQmtStreamOptions::ClassId, Class::SdkManagerCreate, nullptr, nullptr)
    QMT_STREAM_OPTIONS(VQmtStreamOptionsQmtReader);
    QMT_STREAM_OPTIONS(VQmtStreamOptionsQmtWriter);
    QMT_STREAM_OPTIONS(VQmtStreamOptionsMotionReader);
    QMT_STREAM_OPTIONS(VQmtStreamOptionsMotionWriter);
    QMT_STREAM_OPTIONS(VQmtStreamOptions3dsReader);
    QMT_STREAM_OPTIONS(VQmtStreamOptions3dsWriter);
    QMT_STREAM_OPTIONS(VQmtStreamOptionsDxfReader);
    QMT_STREAM_OPTIONS(VQmtStreamOptionsDxfWriter);
    QMT_STREAM_OPTIONS(VQmtStreamOptionsObjReader);
    QMT_STREAM_OPTIONS(VQmtStreamOptionsObjWriter);
    QMT_STREAM_OPTIONS(VQmtStreamOptionsColladaReader);
    QMT_STREAM_OPTIONS(VQmtStreamOptionsColladaWriter);
#undef QMT_STREAM_OPTIONS

    RegisterClass(m, VQmtImporter::ClassId, "VQmtImporter", VQmtIO::ClassId, VQmtImporter::SdkManagerCreate, nullptr,
                  nullptr);
    RegisterClass(m, VQmtExporter::ClassId, "VQmtExporter", VQmtIO::ClassId, VQmtExporter::SdkManagerCreate, nullptr,
                  nullptr);
    RegisterClass(m, VQmtEmbeddedFilesAccumulator::ClassId, "VQmtEmbeddedFilesAccumulator", VQmtProcessor::ClassId,
                  VQmtEmbeddedFilesAccumulator::SdkManagerCreate, nullptr, nullptr);
    return true;
}

void VQmtIOClasses_Release() {}

bool VQmtIOClasses_Install()
{
    const bool below = VQmtSceneClasses_Install();
    IQmtXRefResolver::InstallFactory(&MakeXRefManagerResolver);
    IQmtSdkManagerServices::InstallFactory(&VQmtSdkManagerServices::Create);
    VQmtSdkManager_InstallHooks(&VQmtSdkManagerServices::GetHooks());
    return VQmtClassCatalogue_AddLayer(kIOClassesRank, &VQmtIOClasses_Register, &VQmtIOClasses_Release) && below;
}
