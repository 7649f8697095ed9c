#pragma once

// Our Collada of a document, for the peers to read: the document read by
// our reader and written again by our writer, the result checked against
// the schema.

#include "ColladaSchemaCheck.h"

#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/collada/VQmtReaderCollada.h"
#include "vqmtio/collada/VQmtWriterCollada.h"

#include <gtest/gtest.h>

#include <string>

namespace qmttest {

// Reads input and writes it to output (in folder, which the schema check
// uses for its files); failures are test failures.
inline void RewriteCollada(VQmtSdkManager& manager, const std::string& input, const std::string& output,
                           const std::string& folder)
{
    VQmtScene* scene = VQmtScene::Create(&manager, "Read");
    VQmtReaderCollada reader(manager);
    EXPECT_TRUE(reader.FileOpen(input.c_str())) << input;
    VQmtStreamOptions* readOptions = reader.GetReadOptions(false);
    EXPECT_TRUE(reader.Read(scene, readOptions)) << input << ": " << reader.GetLastErrorString();
    readOptions->Destroy();
    reader.FileClose();
    VQmtWriterCollada writer(manager);
    EXPECT_TRUE(writer.FileCreate(output.c_str())) << writer.GetLastErrorString();
    VQmtStreamOptions* options = writer.GetWriteOptions();
    EXPECT_TRUE(writer.Write(scene, options)) << writer.GetLastErrorString();
    options->Destroy();
    writer.FileClose();
    scene->Destroy();
    std::string messages;
    EXPECT_TRUE(ColladaSchemaValid(output, folder, messages)) << output << "\n" << messages;
}

} // namespace qmttest
