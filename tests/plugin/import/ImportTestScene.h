#pragma once

// Imports format scenes into an empty host: scenes are built in memory with
// the plug-in's manager, written with the version-6 writer into a scratch
// folder, and read back by the importer as a user's file would be.

#include "../PluginTestHost.h"

#include "core/QmtHoxaNode.h"
#include "core/QmtHoxaSdkManager.h"
#include "import/QmtHoxaImport.h"

#include "api/HDagPath.h"
#include "api/HMatrix.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/VQmtImporter.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/qmt6/VQmtWriterQmt6.h"

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace importtest {

inline VTime Seconds(double seconds)
{
    VTime time;
    time.SetSecondDouble(seconds);
    return time;
}

class ImportTest : public plugintest::PluginTest
{
protected:
    void SetUp() override
    {
        plugintest::PluginTest::SetUp();
        mManager = QmtHoxaSdkManager::HoxaSdkManagerPtr();
        ASSERT_NE(mManager, nullptr);
        mScene = VQmtScene::Create(mManager, "Scene");
        char folder[] = "/tmp/qmtimportXXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        mFolder = folder;
    }
    void TearDown() override
    {
        if (mScene)
            mScene->Destroy();
        for (const std::string& file : mFiles)
            std::remove(file.c_str());
        rmdir(mFolder.c_str());
        plugintest::PluginTest::TearDown();
    }

    VQmtNode* AddNode(const char* name, VQmtNode* parent = nullptr)
    {
        VQmtNode* node = VQmtNode::Create(mScene, name);
        EXPECT_TRUE((parent ? parent : mScene->GetRootNode())->AddChild(node));
        return node;
    }

    // The nodes' properties hold their pivots and limits, as in a read file.
    void SyncProperties()
    {
        for (int i = 0; i < mScene->GetNodeCount(); ++i) {
            VQmtNode* node = mScene->GetNode(i);
            if (node && node != mScene->GetRootNode())
                node->UpdatePropertiesFromPivotsAndLimits();
        }
    }

    // Writes the scene; the file's path.
    std::string Write(const char* name = "scene.qmt")
    {
        SyncProperties();
        const std::string path = mFolder + "/" + name;
        mFiles.push_back(path);
        VQmtWriterQmt6 writer(*mManager, nullptr);
        writer.SetExportMode(VQmtWriterQmt6::eBINARY);
        EXPECT_TRUE(writer.FileCreate(path.c_str()));
        VQmtStreamOptions* options = writer.GetWriteOptions();
        EXPECT_TRUE(writer.Write(mScene, options));
        writer.FileClose();
        options->Destroy();
        return path;
    }

    // Opens and imports the file as the import command does; the import's
    // status (the open's when it fails). Its take is "Default", or the
    // file's current take with fileTake; releaseNodes false keeps every read
    // node until the import ends.
    HStatus ImportFile(const std::string& path, bool fileTake = false, bool releaseNodes = true)
    {
        QmtHoxaImport importer(mManager);
        return ImportFileWith(importer, path, fileTake, releaseNodes);
    }

    // The same through an importer the test keeps.
    static HStatus ImportFileWith(QmtHoxaImport& importer, const std::string& path, bool fileTake = false,
                                  bool releaseNodes = true)
    {
        HStatus status = importer.OpenProject(HString(path.c_str()));
        if (!status)
            return status;
        importer.SetTakeName(fileTake ? importer.GetImporter()->GetCurrentTakeName() : "Default");
        importer.mReleaseImportedNodes = releaseNodes;
        VQmtStreamOptions* options = importer.GetImporter()->GetImportOptions(VQmtImporter::eParseFile);
        status = importer.Import(options);
        if (options)
            importer.GetImporter()->ReleaseImportOptions(options);
        return status;
    }

    // Rebuilds the scene built in memory as an import of a file read by
    // another reader would; the importer releases the scene.
    HStatus ImportInMemory()
    {
        SyncProperties();
        QmtHoxaImport importer(mManager);
        importer.mScene = mScene;
        mScene = nullptr;
        return importer.ImportScene(false);
    }

public:
    static HMatrix WorldOf(const char* name)
    {
        HDagPath path;
        HDagPath::getAPathTo(hoxa::HoxaTestHost::node(name), path);
        return path.inclusiveMatrix();
    }

protected:
    QmtHoxaSdkManager* mManager = nullptr;
    VQmtScene* mScene = nullptr;
    std::string mFolder;
    std::vector<std::string> mFiles;
};

} // namespace importtest
