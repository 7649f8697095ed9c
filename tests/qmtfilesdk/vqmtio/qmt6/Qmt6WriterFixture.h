#pragma once

#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/fieldstream/VQmtFileHeaderInfo.h"
#include "vqmtio/qmt6/VQmtWriterQmt6.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

// A manager, a scene and a scratch folder; writes scenes with the
// version-6 writer and reopens the files with the field stream.
class Qmt6WriterFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager = VQmtSdkManager::Create();
        scene = VQmtScene::Create(manager, "Scene");
        char folderTemplate[] = "/tmp/qmt6writerXXXXXX";
        ASSERT_NE(mkdtemp(folderTemplate), nullptr);
        folder = folderTemplate;
    }
    void TearDown() override
    {
        for (const std::string& file : files)
            remove(file.c_str());
        rmdir(folder.c_str());
        scene->Destroy();
        manager->Destroy();
    }

    std::string Path(const std::string& name)
    {
        const std::string path = folder + "/" + name;
        files.push_back(path);
        return path;
    }

    // A node of the scene under parent (the root node when none).
    VQmtNode* AddNode(const char* name, VQmtNode* parent = nullptr)
    {
        VQmtNode* node = VQmtNode::Create(scene, name);
        EXPECT_TRUE((parent != nullptr ? parent : scene->GetRootNode())->AddChild(node));
        return node;
    }

    // A node "Box" under the root node, moved to (1.5, 2.5, 3.5), showing
    // "BoxMesh": four control points and one polygon through them.
    VQmtNode* AddBoxNode()
    {
        VQmtMesh* mesh = VQmtMesh::Create(scene, "BoxMesh");
        mesh->InitControlPoints(4);
        for (int i = 0; i < 4; ++i) {
            VQmtVector4 point(i, 2.0 * i, 0.5 + i, 0.0);
            mesh->SetControlPointAt(point, i);
        }
        mesh->BeginPolygon();
        for (int corner : {0, 1, 2, 3})
            mesh->AddPolygon(corner);
        mesh->EndPolygon();
        VQmtNode* node = AddNode("Box");
        node->SetNodeAttribute(mesh);
        node->LclTranslation.Set(qmtVectorTemplate3<double>(1.5, 2.5, 3.5));
        return node;
    }

    // Writes the document with a fresh writer and default options; the
    // writer's Write result.
    bool WriteFile(VQmtDocument* document, const std::string& path, VQmtWriterQmt6::EExportMode mode,
                   const char* version = "", int renamingMode = 0, VQmtWriterQmt6* writer = nullptr)
    {
        VQmtWriterQmt6 own(*manager, nullptr);
        VQmtWriterQmt6& used = writer != nullptr ? *writer : own;
        used.SetExportMode(mode);
        used.SetFileExportVersion(version);
        used.SetRenamingMode(renamingMode);
        EXPECT_TRUE(used.FileCreate(path.c_str()));
        VQmtStreamOptions* options = used.GetWriteOptions();
        const bool written = used.Write(document, options);
        lastError = used.GetLastErrorID();
        used.FileClose();
        options->Destroy();
        return written;
    }

    static std::vector<char> Bytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Creates an ASCII version-6 file without a time stamp, for records
    // written by hand.
    static bool CreateRecordFile(VQmt& file, const std::string& path)
    {
        VQmtFileHeaderInfo info;
        info.mFileVersion = 6100;
        info.mDefaultRenderResolution.mIsOK = false;
        info.mCreationTimeStampPresent = false;
        return file.ProjectCreate(path.c_str(), false, false, &info);
    }

    // Opens the file's main section.
    static bool Open(VQmt& file, const std::string& path, VQmtFileHeaderInfo* info = nullptr)
    {
        return file.ProjectOpen(path.c_str(), false, true, info);
    }

    // The string values of every "Connect" record of the file.
    static std::vector<std::vector<std::string>> Connections(VQmt& file)
    {
        std::vector<std::vector<std::string>> records;
        file.FieldReadResetPosition();
        if (!file.FieldReadBegin("Connections") || !file.FieldReadBlockBegin())
            return records;
        while (file.FieldReadBegin("Connect")) {
            std::vector<std::string> values;
            for (int count = file.FieldReadGetCount(), i = 0; i < count; ++i)
                values.push_back(file.FieldReadC());
            records.push_back(values);
            file.FieldReadEnd();
        }
        file.FieldReadBlockEnd();
        file.FieldReadEnd();
        return records;
    }

    VQmtSdkManager* manager = nullptr;
    VQmtScene* scene = nullptr;
    std::string folder;
    std::vector<std::string> files;
    int lastError = -1;
};
