#pragma once

// A whole file written or read through the IO plug-in registry, as an
// application does: the writer named by its description, the reader found
// from the file's name and content.

#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtImporter.h"

#include <string>
#include <vector>

namespace qmttest {

// Writes the scene to path with the writer of the description; on a failure
// the exporter's reason goes to error when given, and the write's warnings
// to warnings when given.
inline bool ExportByDescription(VQmtSdkManager* manager, VQmtScene* scene, const std::string& path,
                                const char* description, std::string* error = nullptr,
                                std::vector<std::string>* warnings = nullptr)
{
    VQmtExporter* exporter = VQmtExporter::Create(manager, "");
    bool written = exporter->Initialize(path.c_str());
    if (written) {
        exporter->SetFileFormat(manager->GetIOPluginRegistry()->FindWriterIDByDescription(description));
        written = exporter->Export(scene, nullptr);
    }
    const char* reason = exporter->GetLastErrorString();
    if (error != nullptr)
        *error = written || reason == nullptr ? "" : reason;
    if (warnings != nullptr)
        *warnings = exporter->GetWarnings();
    exporter->Destroy();
    return written;
}

// A new scene read from path by the reader the registry finds for it; null
// when none reads it.
inline VQmtScene* ImportAnyFile(VQmtSdkManager* manager, const std::string& path)
{
    VQmtScene* scene = VQmtScene::Create(manager, "Back");
    int readerId = -1;
    VQmtImporter* importer = VQmtImporter::Create(manager, "");
    const bool read = manager->GetIOPluginRegistry()->DetectFileFormat(path.c_str(), readerId) &&
                      (importer->SetFileFormat(readerId), true) && importer->Initialize(path.c_str()) &&
                      importer->Import(scene, nullptr);
    importer->Destroy();
    if (!read) {
        scene->Destroy();
        return nullptr;
    }
    return scene;
}

} // namespace qmttest
