#pragma once

// A document converted to a QMT file by qmtconvert and read back by the
// library, as the road tests check what a conversion keeps; the library's
// reason for a file it cannot read, which every road must give.

#include "../interop/PeerPrograms.h"
#include "RoadPrograms.h"
#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtImporter.h"

#include <gtest/gtest.h>

#include <string>

namespace roadprograms {

// Converts input to the QMT file qmt and reads that into a new scene of
// the manager (the caller destroys it); qmtconvert's output in log. A
// conversion or read that fails is a test failure.
inline VQmtScene* ConvertAndReadBack(VQmtSdkManager& manager, const std::string& input, const std::string& qmt,
                                     std::string& log)
{
    int status = 0;
    log = RunCommand(std::string("'") + kConvert + "' '" + input + "' '" + qmt + "' 2>&1", status);
    EXPECT_EQ(status, 0) << log;
    int id = -1;
    EXPECT_TRUE(manager.GetIOPluginRegistry()->DetectFileFormat(qmt.c_str(), id)) << log;
    VQmtImporter* importer = VQmtImporter::Create(&manager, "");
    importer->SetFileFormat(id);
    VQmtScene* scene = VQmtScene::Create(&manager, "");
    EXPECT_TRUE(importer->Initialize(qmt.c_str()) && importer->Import(scene, nullptr)) << log;
    importer->Destroy();
    return scene;
}

// The library's reading of a file with the reader of its file name into a
// new scene of the manager (the caller destroys it); null, and a test
// failure naming the reason, when it cannot be read.
inline VQmtScene* ReadScene(VQmtSdkManager& manager, const std::string& path)
{
    int id = -1;
    EXPECT_TRUE(manager.GetIOPluginRegistry()->DetectFileFormat(path.c_str(), id)) << path;
    VQmtImporter* importer = VQmtImporter::Create(&manager, "");
    importer->SetFileFormat(id);
    VQmtScene* scene = VQmtScene::Create(&manager, "");
    const bool read = importer->Initialize(path.c_str()) && importer->Import(scene, nullptr);
    EXPECT_TRUE(read) << path << ": " << importer->GetLastErrorString();
    importer->Destroy();
    if (!read) {
        scene->Destroy();
        return nullptr;
    }
    return scene;
}

// The library importer's failure text for the file, read with the reader
// of its file name into a new scene; empty when it read.
inline std::string LibraryReason(VQmtSdkManager& manager, const std::string& file)
{
    int id = -1;
    if (!manager.GetIOPluginRegistry()->DetectFileFormat(file.c_str(), id))
        return "no reader for the file name";
    VQmtImporter* importer = VQmtImporter::Create(&manager, "");
    importer->SetFileFormat(id);
    VQmtScene* scene = VQmtScene::Create(&manager, "");
    const bool read = importer->Initialize(file.c_str()) && importer->Import(scene, nullptr);
    const std::string reason = read ? "" : importer->GetLastErrorString();
    scene->Destroy();
    importer->Destroy();
    return reason;
}

} // namespace roadprograms
