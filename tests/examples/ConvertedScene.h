#pragma once

// A document converted to a QMT file by qmtconvert and read back by the
// library, as the road tests check what a conversion keeps.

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

} // namespace roadprograms
