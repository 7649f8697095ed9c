#pragma once

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/obj/VQmtReaderObj.h"
#include "vqmtio/obj/VQmtWriterObj.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

// A manager, a scene and a scratch folder (removed with its files); reads
// and writes OBJ files with fresh readers and writers.
class ObjFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager = VQmtSdkManager::Create();
        scene = VQmtScene::Create(manager, "Scene");
        char folderTemplate[] = "/tmp/objtestXXXXXX";
        ASSERT_NE(mkdtemp(folderTemplate), nullptr);
        folder = folderTemplate;
    }
    void TearDown() override
    {
        std::system(("rm -rf '" + folder + "'").c_str());
        scene->Destroy();
        manager->Destroy();
    }

    std::string Path(const std::string& name) const { return folder + "/" + name; }

    // Writes text into the scratch folder; the file's path.
    std::string Put(const std::string& name, const std::string& text)
    {
        const std::string path = Path(name);
        std::ofstream out(path, std::ios::binary);
        out << text;
        return path;
    }

    static std::string Get(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static std::string Fixture(const std::string& name) { return std::string(QMT_TEST_DATA_DIR) + "/fixtures/" + name; }

    // Reads the file into target (the fixture's scene when none); the
    // reader's result, its message text in messages and error in error.
    bool Read(const std::string& path, VQmtScene* target = nullptr, bool referenceNode = false,
              bool outsidePaths = false)
    {
        VQmtReaderObj reader(*manager);
        messages.clear();
        error.clear();
        if (!reader.FileOpen(path.c_str())) {
            error = reader.GetLastErrorString();
            return false;
        }
        VQmtStreamOptions* options = reader.GetReadOptions(false);
        options->GetOption("REFERENCENODE").Set(&referenceNode, eQmtBool);
        options->GetOption("OUTSIDE PATHS").Set(&outsidePaths, eQmtBool);
        const bool read = reader.Read(target != nullptr ? target : scene, options);
        VString text;
        reader.GetMessage(text);
        messages = static_cast<const char*>(text);
        error = reader.GetLastErrorString();
        opened = reader.GetOpenedFiles();
        options->Destroy();
        reader.FileClose();
        return read;
    }

    bool ReadText(const std::string& text, VQmtScene* target = nullptr)
    {
        return Read(Put("input.obj", text), target);
    }

    // Writes source (the fixture's scene when none) to path; the writer's result.
    bool Write(const std::string& path, VQmtScene* source = nullptr, bool triangulate = false,
               bool deformation = true, VQmtWriterObj* writer = nullptr)
    {
        VQmtWriterObj own(*manager);
        VQmtWriterObj& used = writer != nullptr ? *writer : own;
        messages.clear();
        error.clear();
        if (!used.FileCreate(path.c_str())) {
            error = used.GetLastErrorString();
            return false;
        }
        VQmtStreamOptions* options = used.GetWriteOptions();
        options->GetOption("TRIANGULATE").Set(&triangulate, eQmtBool);
        options->GetOption("DEFORMATION").Set(&deformation, eQmtBool);
        const bool written = used.Write(source != nullptr ? source : scene, options);
        VString text;
        used.GetMessage(text);
        messages = static_cast<const char*>(text);
        error = used.GetLastErrorString();
        used.FileClose();
        options->Destroy();
        return written;
    }

    // The node of that name anywhere below the root of target.
    static VQmtNode* Find(VQmtScene* target, const std::string& name)
    {
        std::vector<VQmtNode*> todo{target->GetRootNode()};
        while (!todo.empty()) {
            VQmtNode* node = todo.back();
            todo.pop_back();
            if (name == node->GetName())
                return node;
            for (int i = 0; i < node->GetChildCount(); ++i)
                todo.push_back(node->GetChild(i));
        }
        return nullptr;
    }
    VQmtNode* Find(const std::string& name) { return Find(scene, name); }

    // The names of the root's children, in order.
    static std::vector<std::string> RootChildren(VQmtScene* target)
    {
        std::vector<std::string> names;
        VQmtNode* root = target->GetRootNode();
        for (int i = 0; i < root->GetChildCount(); ++i)
            names.push_back(root->GetChild(i)->GetName());
        return names;
    }

    // The lines of a text starting with a prefix.
    static std::vector<std::string> Lines(const std::string& text, const std::string& prefix = "")
    {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            if (line.compare(0, prefix.size(), prefix) == 0)
                lines.push_back(line);
        }
        return lines;
    }

    VQmtSdkManager* manager = nullptr;
    VQmtScene* scene = nullptr;
    std::string folder;
    std::string messages;
    std::string error;
    // The files the last read opened beside the OBJ file.
    std::vector<std::string> opened;
};
