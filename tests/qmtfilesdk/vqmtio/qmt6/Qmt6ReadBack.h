#pragma once

#include "SceneComparison.h"
#include "object/VQmtSdkManager.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/characters/VQmtCharacter.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/qmt6/VQmtReaderQmt6.h"
#include "vqmtio/qmt6/VQmtWriterQmt6.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qmt6test {
// Reads the file into target with a fresh reader and the options the file
// gives; the read's result, and in `error` (when given) the reader's last
// error text. The options go also when the read throws.
inline bool ReadQmt6File(VQmtSdkManager& manager, const std::string& path, VQmtDocument* target,
                         std::string* error = nullptr)
{
    VQmtReaderQmt6 reader(manager, nullptr);
    if (!reader.FileOpen(path.c_str()))
        return false;
    const std::unique_ptr<VQmtStreamOptions, void (*)(VQmtStreamOptions*)> options(
        reader.GetReadOptions(true), [](VQmtStreamOptions* made) {
            if (made != nullptr)
                made->Destroy();
        });
    if (options == nullptr)
        return false;
    const bool ok = reader.Read(target, options.get());
    if (error != nullptr)
        *error = reader.GetLastErrorString() != nullptr ? reader.GetLastErrorString() : "";
    reader.FileClose();
    return ok;
}

// Makes the written nodes of the scene as a file gives them back: a node
// without attribute is stored as a null node and reads back with a null
// attribute (here named after the node), and pivots and limits travel
// through the nodes' properties (the root node is not written).
inline void PrepareForReadBack(VQmtScene& scene)
{
    for (int i = 0; i < scene.GetNodeCount(); ++i) {
        VQmtNode* node = scene.GetNode(i);
        if (node == nullptr || node == scene.GetRootNode())
            continue;
        if (node->GetNodeAttribute() == nullptr)
            node->SetNodeAttribute(VQmtNull::Create(&scene, node->GetNameWithoutNameSpacePrefix()));
        node->UpdatePropertiesFromPivotsAndLimits();
    }
}

// Writes the scene in binary, ASCII and encrypted form (write gets the mode
// and a file name, and answers the path written) and expects each file to
// read back into a scene that compares equal; check then looks at the
// scene read.
inline void ExpectRoundTrip(VQmtSdkManager& manager, VQmtScene& scene,
                            const std::function<std::string(VQmtWriterQmt6::EExportMode, const char*)>& write,
                            const std::function<void(VQmtScene&)>& check = nullptr)
{
    PrepareForReadBack(scene);
    // Every form keeps numbers to the last bit.
    const std::vector<std::string> expected = qmttest::DescribeScene(scene);
    for (const auto& [mode, name] :
         {std::pair{VQmtWriterQmt6::eBINARY, "binary.qmt"}, std::pair{VQmtWriterQmt6::eASCII, "ascii.qmt"},
          std::pair{VQmtWriterQmt6::eENCRYPTED, "encrypted.qmt"}}) {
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
