/*
 * Turns lists of (group code, value) pairs into DXF text, stores it in a scratch folder and runs
 * it through the DXF reader or writer for the tests built on it. Control runs from Face, Join and
 * Entities through Text and Put to Read, or from a scene through Write to a path. Both leave their
 * outcome in members that the next call replaces, so a test looks at them before it reads or
 * writes again. The scene keeps what each successful read adds to it, and nothing empties it
 * between two reads of one test.
 */
#pragma once

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/VQmtStreamOptionsDxfReader.h"
#include "vqmtio/dxf/VQmtReaderDxf.h"
#include "vqmtio/dxf/VQmtWriterDxf.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// A manager, a scene and a scratch folder (removed with its files); reads
// and writes DXF files with fresh readers and writers.
class DxfFixture : public ::testing::Test
{
public:
    typedef std::vector<std::pair<int, std::string>> Pairs;

    // Six significant digits, the stream's default: 2e6 becomes "2e+06" and 1234567 becomes
    // "1.23457e+06". A test that needs each digit of a coordinate formats it itself.
    static std::string Number(double value)
    {
        std::ostringstream out;
        out << value;
        return out.str();
    }

protected:
    void SetUp() override
    {
        manager = VQmtSdkManager::Create();
        scene = VQmtScene::Create(manager, "Scene");
        // mkdtemp writes the folder's final name over the six X's, so the template has to be a
        // writable array and not a literal.
        char folderTemplate[] = "/tmp/dxftestXXXXXX";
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

    // An older file of that name is replaced. Binary mode keeps carriage returns and NUL bytes as
    // given, and the stream closes on return, so the file is complete when the caller opens it.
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

    // The text of group pairs, codes right-aligned in three columns.
    static std::string Text(const Pairs& pairs)
    {
        std::string text;
        for (const auto& pair : pairs) {
            // Sixteen bytes hold the longest int, eleven characters, with the line end and the
            // closing NUL.
            char code[16];
            std::snprintf(code, sizeof(code), "%3d\n", pair.first);
            text += code + pair.second + "\n";
        }
        return text;
    }

    // An ENTITIES section holding the pairs, then EOF.
    static std::string Entities(const Pairs& pairs)
    {
        Pairs all = {{0, "SECTION"}, {2, "ENTITIES"}};
        all.insert(all.end(), pairs.begin(), pairs.end());
        all.push_back({0, "ENDSEC"});
        all.push_back({0, "EOF"});
        return Text(all);
    }

    // A 3DFACE's pairs: layer, colour (none when -1), four corners.
    static Pairs Face(const std::string& layer, int color, const std::vector<std::vector<double>>& corners)
    {
        Pairs pairs = {{0, "3DFACE"}, {8, layer}};
        if (color != -1)
            pairs.push_back({62, std::to_string(color)});
        for (size_t c = 0; c < 4; ++c) {
            // With three corners the last is written again as the fourth, the usual form of a
            // triangle in a 3DFACE. The list must not be empty, or the index would run past it.
            const std::vector<double>& corner = corners[c < corners.size() ? c : corners.size() - 1];
            // The tens of the code pick the axis and the units the corner: y of the third corner
            // is 10 * 2 + 2 = 22.
            for (int k = 0; k < 3; ++k)
                pairs.push_back({10 * (k + 1) + static_cast<int>(c), Number(corner[static_cast<size_t>(k)])});
        }
        return pairs;
    }

    static Pairs Join(std::initializer_list<Pairs> parts)
    {
        Pairs all;
        for (const Pairs& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }

    // Reads the file into target (the fixture's scene when none); the
    // reader's result, its error in error, its warnings in message.
    bool Read(const std::string& path, VQmtScene* target = nullptr,
              VQmtStreamOptionsDxfReader::EObjectDerivation derivation = VQmtStreamOptionsDxfReader::eByLayer,
              bool weld = true, bool referenceNode = false)
    {
        VQmtReaderDxf reader(*manager);
        error.clear();
        message.clear();
        if (!reader.FileOpen(path.c_str())) {
            error = reader.GetLastErrorString();
            return false;
        }
        VQmtStreamOptions* options = reader.GetReadOptions(false);
        static_cast<VQmtStreamOptionsDxfReader*>(options)->SetObjectDerivation(derivation);
        options->GetOption("WELD VERTICES").Set(&weld, eQmtBool);
        options->GetOption("REFERENCENODE").Set(&referenceNode, eQmtBool);
        const bool read = reader.Read(target != nullptr ? target : scene, options);
        // The error and the warnings are fetched before the file is closed.
        error = reader.GetLastErrorString();
        VString text;
        reader.GetMessage(text);
        message = text.Buffer();
        options->Destroy();
        reader.FileClose();
        return read;
    }

    // The file stays in the scratch folder as input.dxf, so a test can read the same text again
    // with Read(Path("input.dxf")).
    bool ReadText(const std::string& text,
                  VQmtStreamOptionsDxfReader::EObjectDerivation derivation = VQmtStreamOptionsDxfReader::eByLayer,
                  bool weld = true)
    {
        return Read(Put("input.dxf", text), nullptr, derivation, weld);
    }

    // Writes source (the fixture's scene when none) to path.
    bool Write(const std::string& path, VQmtScene* source = nullptr, bool triangulate = false,
               bool deformation = true)
    {
        VQmtWriterDxf writer(*manager);
        error.clear();
        if (!writer.FileCreate(path.c_str())) {
            error = writer.GetLastErrorString();
            return false;
        }
        VQmtStreamOptions* options = writer.GetWriteOptions();
        options->GetOption("TRIANGULATE").Set(&triangulate, eQmtBool);
        options->GetOption("DEFORMATION").Set(&deformation, eQmtBool);
        const bool written = writer.Write(source != nullptr ? source : scene, options);
        error = writer.GetLastErrorString();
        warnings.clear();
        for (const std::string& warning : writer.GetWarnings())
            warnings += warning + "\n";
        writer.FileClose();
        options->Destroy();
        return written;
    }

    // Depth first from the root, the last child before its siblings; of several nodes with one
    // name the first met is returned, and nullptr when there is none.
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

    // The names of a node's children, in order.
    static std::vector<std::string> Children(VQmtNode* node)
    {
        std::vector<std::string> names;
        for (int i = 0; i < node->GetChildCount(); ++i)
            names.push_back(node->GetChild(i)->GetName());
        return names;
    }
    std::vector<std::string> RootChildren() { return Children(scene->GetRootNode()); }

    // The lines of a text.
    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    VQmtSdkManager* manager = nullptr;
    // A test may destroy it and put another in its place; TearDown destroys the one found here.
    VQmtScene* scene = nullptr;
    std::string folder;
    std::string error;
    // The reader's warnings of the last read, one a line; empty when the file could not be opened.
    std::string message;
    // The warnings of the last write, one a line.
    std::string warnings;
};
