#pragma once

// Our Collada of a document: read by our reader where it stands (so that
// its links are followed), written by our writer, and checked valid by the
// schema; and what assimp's dump makes of a file. The failures are the
// calling test's.

#include "ColladaSchemaCheck.h"
#include "PeerPrograms.h"
#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/collada/VQmtReaderCollada.h"
#include "vqmtio/collada/VQmtWriterCollada.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace qmttest {

// source: the document; path: our file; folder: a scratch folder for the check.
inline void WriteOurCollada(VQmtSdkManager& manager, const std::string& source, const std::string& path,
                            const std::string& folder)
{
    VQmtScene* scene = VQmtScene::Create(&manager, "Read");
    VQmtReaderCollada reader(manager);
    EXPECT_TRUE(reader.FileOpen(source.c_str())) << source;
    VQmtStreamOptions* readOptions = reader.GetReadOptions(false);
    EXPECT_TRUE(reader.Read(scene, readOptions)) << source << ": " << reader.GetLastErrorString();
    readOptions->Destroy();
    reader.FileClose();
    VQmtWriterCollada writer(manager);
    EXPECT_TRUE(writer.FileCreate(path.c_str())) << writer.GetLastErrorString();
    VQmtStreamOptions* options = writer.GetWriteOptions();
    EXPECT_TRUE(writer.Write(scene, options)) << writer.GetLastErrorString();
    options->Destroy();
    writer.FileClose();
    scene->Destroy();
    std::string messages;
    EXPECT_TRUE(ColladaSchemaValid(path, folder, messages)) << path << "\n" << messages;
}

// The text of assimp's dump (its XML form) of the file, written beside it.
inline std::string AssimpDumpOf(const std::string& path)
{
    const std::string dump = path + ".xml";
    int status = 0;
    const std::string log = RunCommand("assimp dump '" + path + "' '" + dump + "' 2>&1", status);
    EXPECT_EQ(status, 0) << log;
    std::ifstream in(dump);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace qmttest
