#pragma once

#include "SceneComparison.h"
#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt7/VQmtReaderQmt7.h"
#include "vqmtio/qmt7/VQmtWriterQmt7.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

// A manager, a scene and a scratch folder; writes documents with the
// version-7 writer and reads files back with the version-7 reader.
class Qmt7Fixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager = VQmtSdkManager::Create();
        scene = VQmtScene::Create(manager, "Scene");
        // A read starts from a cleared scene, whose camera and light
        // settings hold their defaults: the scenes written start there too.
        scene->Clear();
        char folderTemplate[] = "/tmp/qmt7testXXXXXX";
        ASSERT_NE(mkdtemp(folderTemplate), nullptr);
        folder = folderTemplate;
    }
    void TearDown() override
    {
        for (const std::string& file : files)
            remove(file.c_str());
        rmdir(folder.c_str());
        for (VQmtScene* made : scenes)
            made->Destroy();
        scene->Destroy();
        manager->Destroy();
    }

    std::string Path(const std::string& name)
    {
        const std::string path = folder + "/" + name;
        files.push_back(path);
        return path;
    }

    VQmtScene* NewScene(const char* name = "Scene")
    {
        VQmtScene* made = VQmtScene::Create(manager, name);
        scenes.push_back(made);
        return made;
    }

    // A node of the scene under parent (the scene's root node when none).
    VQmtNode* AddNode(const char* name, VQmtNode* parent = nullptr, VQmtScene* into = nullptr)
    {
        VQmtScene* owner = into != nullptr ? into : scene;
        VQmtNode* node = VQmtNode::Create(owner, name);
        EXPECT_TRUE((parent != nullptr ? parent : owner->GetRootNode())->AddChild(node));
        return node;
    }

    // Writes the document with a fresh writer and its default options, a
    // password when one is given; the writer's Write result, its error in
    // lastError.
    bool WriteFile(VQmtDocument* document, const std::string& path, VQmtWriterQmt7::EExportMode mode,
                   const char* password = "")
    {
        VQmtWriterQmt7 writer(*manager, nullptr, mode);
        if (!writer.FileCreate(path.c_str())) {
            lastError = writer.GetLastErrorID();
            return false;
        }
        VQmtStreamOptions* options = writer.GetWriteOptions();
        const bool enabled = *password != '\0';
        options->GetOption("PASSWORD ENABLE").Set(&enabled, eQmtBool);
        const VString text(password);
        options->GetOption("PASSWORD").Set(&text, eQmtString);
        const bool written = writer.Write(document, options);
        lastError = writer.GetLastErrorID();
        const bool closed = writer.FileClose();
        options->Destroy();
        return written && closed;
    }

    // Reads the file into target with a fresh reader; the read's result,
    // the reader's error in lastError.
    bool ReadFile(const std::string& path, VQmtDocument* target, const char* password = "")
    {
        VQmtReaderQmt7 reader(*manager, nullptr);
        if (!reader.FileOpen(path.c_str())) {
            lastError = reader.GetLastErrorID();
            lastErrorText = reader.GetLastErrorString();
            return false;
        }
        VQmtStreamOptions* options = reader.GetReadOptions(true);
        if (options == nullptr) {
            lastError = reader.GetLastErrorID();
            lastErrorText = reader.GetLastErrorString();
            return false;
        }
        const VString text(password);
        options->GetOption("PASSWORD").Set(&text, eQmtString);
        const bool ok = reader.Read(target, options);
        lastError = ok ? -1 : reader.GetLastErrorID();
        lastErrorText = ok ? "" : reader.GetLastErrorString();
        options->Destroy();
        reader.FileClose();
        return ok;
    }

    static std::vector<char> Bytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static void SaveBytes(const std::string& path, const std::vector<char>& bytes)
    {
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // The values of every record of that name in the main section's block
    // of the top record, each as text (numbers by their decimal value).
    static std::vector<std::vector<std::string>> Records(const std::string& path, const char* top, const char* name)
    {
        std::vector<std::vector<std::string>> records;
        VQmt file;
        file.Qmt7Support(true);
        if (!file.ProjectOpen(path.c_str(), false, true))
            return records;
        if (file.FieldReadBegin(top) && file.FieldReadBlockBegin()) {
            while (file.FieldReadBegin(name)) {
                std::vector<std::string> values;
                for (int count = file.FieldReadGetCount(), i = 0; i < count; ++i) {
                    const char type = file.FieldReadGetType();
                    if (type == 'L' || type == 'I')
                        values.push_back(std::to_string(file.FieldReadLL()));
                    else
                        values.push_back(file.FieldReadC());
                }
                records.push_back(values);
                file.FieldReadEnd();
            }
            file.FieldReadBlockEnd();
            file.FieldReadEnd();
        }
        file.ProjectClose();
        return records;
    }

    VQmtSdkManager* manager = nullptr;
    VQmtScene* scene = nullptr;
    std::string folder;
    std::vector<std::string> files;
    std::vector<VQmtScene*> scenes;
    int lastError = -1;
    std::string lastErrorText;
};
