#pragma once

// Reads a file into a new scene the way the importer does (FileOpen, the
// reader's own options, Read, FileClose), for the fuzz targets whose reader
// takes paths; opened, when given, runs once the file is open (to set up the
// reader's file object), adjust changes the options before the read.

#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtReader.h"
#include "vqmtio/VQmtStreamOptions.h"

#include <functional>
#include <string>

inline void FuzzReadScene(VQmtReader& reader, const std::string& path, VQmtSdkManager& manager,
                          void (*adjust)(VQmtStreamOptions&) = nullptr, const std::function<void()>& opened = {})
{
    VQmtScene* scene = VQmtScene::Create(&manager, "Fuzz");
    if (reader.FileOpen(path.c_str())) {
        if (opened)
            opened();
        if (VQmtStreamOptions* options = reader.GetReadOptions(false)) {
            if (adjust != nullptr)
                adjust(*options);
            reader.Read(scene, options);
            options->Destroy();
        }
        reader.FileClose();
    }
    scene->Destroy();
}
