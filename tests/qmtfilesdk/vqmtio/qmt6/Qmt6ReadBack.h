#pragma once

#include "SceneComparison.h"
#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/qmt6/VQmtReaderQmt6.h"
#include "vqmtio/qmt6/VQmtWriterQmt6.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qmt6test
{
// Reads the file into target with a fresh reader and the options the file
// gives; the read's result.
inline bool ReadQmt6File(VQmtSdkManager& manager, const std::string& path, VQmtDocument* target)
{
    VQmtReaderQmt6 reader(manager, nullptr);
    if (!reader.FileOpen(path.c_str()))
        return false;
    VQmtStreamOptions* options = reader.GetReadOptions(true);
    if (options == nullptr)
        return false;
    const bool ok = reader.Read(target, options);
    options->Destroy();
    reader.FileClose();
    return ok;
}

// Writes the scene in binary, ASCII and encrypted form (write gets the mode
// and a file name, and answers the path written) and expects each file to
// read back into a scene that compares equal; check then looks at the
// scene read.
inline void ExpectRoundTrip(VQmtSdkManager& manager, VQmtScene& scene,
                            const std::function<std::string(VQmtWriterQmt6::EExportMode, const char*)>& write,
                            const std::function<void(VQmtScene&)>& check = nullptr)
{
    // Pivots and limits travel through the written nodes' properties (the
    // root node is not written): a scene whose properties already hold them
    // reads back equal.
    for (int i = 0; i < scene.GetNodeCount(); ++i)
    {
        VQmtNode* node = scene.GetNode(i);
        if (node != nullptr && node != scene.GetRootNode())
            node->UpdatePropertiesFromPivotsAndLimits();
    }
    const std::vector<std::string> expected = qmttest::DescribeScene(scene);
    for (const auto& [mode, name] : {std::pair{VQmtWriterQmt6::eBINARY, "binary.qmt"},
                                     std::pair{VQmtWriterQmt6::eASCII, "ascii.qmt"},
                                     std::pair{VQmtWriterQmt6::eENCRYPTED, "encrypted.qmt"}})
    {
        SCOPED_TRACE(name);
        const std::string path = write(mode, name);
        ASSERT_FALSE(path.empty());
        VQmtScene* target = VQmtScene::Create(&manager, "Scene");
        EXPECT_TRUE(ReadQmt6File(manager, path, target));
        EXPECT_EQ("", qmttest::CompareDescriptions(expected, qmttest::DescribeScene(*target)));
        if (check)
            check(*target);
        target->Destroy();
    }
}
} // namespace qmt6test
