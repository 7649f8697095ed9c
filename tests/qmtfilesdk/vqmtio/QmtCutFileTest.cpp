// A scene file cut short after its header, or inside the records that
// follow it, is refused as cut: it is never read as an empty scene. Every form the writers make: versions 5, 6 and 7, binary,
// ASCII and encrypted.

#include "AsciiTopLevelCuts.h"
#include "fieldstream/QmtTestFiles.h"

#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/VQmtImporter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using qmttest::ReadAll;
using qmttest::TempDir;
using qmttest::WriteAll;

namespace {

const char* const kForms[] = {"QMT binary (*.qmt)",     "QMT ascii (*.qmt)",      "QMT encrypted (*.qmt)",
                              "QMT 5.0 binary (*.qmt)", "QMT 5.0 ascii (*.qmt)",  "QMT 7.0 binary (*.qmt)",
                              "QMT 7.0 ascii (*.qmt)",  "QMT 7.0 encrypted (*.qmt)"};

// Where a file is cut: after its header (the comment lines of a text file,
// the 27 bytes of a binary one; for a binary file also after its header
// extension), and at 100 bytes.
std::vector<std::pair<std::string, size_t>> CutPoints(const std::string& bytes)
{
    std::vector<std::pair<std::string, size_t>> cuts;
    if (bytes.compare(0, 1, ";") == 0) {
        cuts.emplace_back("after the comment lines", bytes.find("QMTHeaderExtension"));
    } else {
        cuts.emplace_back("after the binary header", 27);
        uint32_t end = 0;
        std::memcpy(&end, bytes.data() + 27, 4);
        cuts.emplace_back("after the header extension", end);
    }
    cuts.emplace_back("at 100 bytes", 100);
    return cuts;
}

// Writes the scene in the form to path: true with the file's bytes, else
// false with the exporter's reason.
bool Written(VQmtSdkManager* manager, VQmtScene* scene, const char* form, const std::string& path, std::string& bytes)
{
    VQmtExporter* exporter = VQmtExporter::Create(manager, "");
    exporter->Initialize(path.c_str());
    exporter->SetFileFormat(manager->GetIOPluginRegistry()->FindWriterIDByDescription(form));
    const bool written = exporter->Export(scene, nullptr);
    bytes = written ? ReadAll(path) : exporter->GetLastErrorString();
    exporter->Destroy();
    return written;
}

// Reads the scene of takes, curves and keys that the cut files are made
// of (its files written with a fixed creation time); false with the
// importer's reason.
bool ReadTakesScene(VQmtSdkManager* manager, VQmtScene* scene, std::string& reason)
{
    setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    VQmtImporter* importer = VQmtImporter::Create(manager, "");
    const std::string source = std::string(QMT_TEST_DATA_DIR) + "/qmt6/seeds/takes_binary.qmt";
    const bool read = importer->Initialize(source.c_str()) && importer->Import(scene, nullptr);
    reason = read ? "" : importer->GetLastErrorString();
    importer->Destroy();
    return read;
}

} // namespace

TEST(QmtCutFile, AFileCutAfterItsHeaderIsRefusedAsCut)
{
    setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    VQmtScene* scene = VQmtScene::Create(manager, "Scene");
    VQmtNode* node = VQmtNode::Create(scene, "box");
    scene->GetRootNode()->AddChild(node);
    VQmtMesh* mesh = VQmtMesh::Create(scene, "");
    node->SetNodeAttribute(mesh);
    mesh->InitControlPoints(3);
    mesh->BeginPolygon(-1);
    for (int corner : {0, 1, 2})
        mesh->AddPolygon(corner);
    mesh->EndPolygon();
    TempDir dir;
    for (const char* form : kForms) {
        SCOPED_TRACE(form);
        std::string bytes;
        ASSERT_TRUE(Written(manager, scene, form, dir.File("whole.qmt"), bytes)) << bytes;
        for (const auto& cut : CutPoints(bytes)) {
            SCOPED_TRACE(cut.first);
            ASSERT_LT(cut.second, bytes.size());
            const std::string cutPath = dir.File("cut.qmt");
            WriteAll(cutPath, bytes.substr(0, cut.second));
            VQmtImporter* importer = VQmtImporter::Create(manager, "");
            VQmtScene* read = VQmtScene::Create(manager, "Read");
            const bool imported = importer->Initialize(cutPath.c_str()) && importer->Import(read, nullptr);
            EXPECT_FALSE(imported) << "read as a scene of " << read->GetRootNode()->GetChildCount() << " nodes";
            const std::string reason = importer->GetLastErrorString();
            EXPECT_TRUE(reason.find("cut short") != std::string::npos || reason.find("ends") != std::string::npos)
                << reason;
            // Files before version 6 say where they end; the readers of
            // versions 6 and 7 name the section the file ends before.
            if (std::string(form).find(" 5.0 ") != std::string::npos) {
                EXPECT_TRUE(reason.find("line ") != std::string::npos || reason.find("byte ") != std::string::npos)
                    << reason;
            }
            read->Destroy();
            importer->Destroy();
        }
    }
    scene->Destroy();
    VQmtIOSettings::FreeIOSettings();
    manager->Destroy();
}

// Cut at every byte of the head and of the first record (the header
// extension): each cut file is refused as a QMT file cut short, said once,
// never read as a scene nor taken for a file of another kind.
TEST(QmtCutFile, ACutAnywhereInTheHeadOrFirstRecordIsRefusedAsCutShort)
{
    setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    VQmtScene* scene = VQmtScene::Create(manager, "Scene");
    TempDir dir;
    for (const char* form : kForms) {
        SCOPED_TRACE(form);
        std::string bytes;
        ASSERT_TRUE(Written(manager, scene, form, dir.File("whole.qmt"), bytes)) << bytes;
        size_t end = 0;
        if (bytes.compare(0, 1, ";") == 0) {
            end = bytes.find("\n}", bytes.find("QMTHeaderExtension"));
        } else {
            uint32_t extensionEnd = 0;
            std::memcpy(&extensionEnd, bytes.data() + 27, 4);
            end = extensionEnd;
        }
        ASSERT_LT(end, bytes.size());
        const std::string cutPath = dir.File("cut.qmt");
        for (size_t cut = 1; cut <= end; ++cut) {
            WriteAll(cutPath, bytes.substr(0, cut));
            VQmtImporter* importer = VQmtImporter::Create(manager, "");
            VQmtScene* read = VQmtScene::Create(manager, "Read");
            const bool imported = importer->Initialize(cutPath.c_str()) && importer->Import(read, nullptr);
            const std::string reason = importer->GetLastErrorString();
            const size_t said = reason.find("cut short");
            const bool once = said != std::string::npos && reason.find("cut short", said + 1) == std::string::npos;
            EXPECT_TRUE(!imported && once && reason.find("not a QMT file") == std::string::npos)
                << "cut at byte " << cut << ": " << (imported ? "read as a scene" : reason);
            read->Destroy();
            importer->Destroy();
            if (HasFailure())
                break;
        }
    }
    scene->Destroy();
    VQmtIOSettings::FreeIOSettings();
    manager->Destroy();
}

// A version-6 or version-5 ASCII file cut at the end of any top-level
// section is refused as cut short, naming what it ends before, wherever the
// file tells what must follow: the objects its definitions count, the
// connections its models need, the models its models name as children, or
// anything at all after the head. The sections that nothing before them
// announces (the takes, the settings after them) cannot be told from a
// file that has none: a file that ends before all of them reads with a
// warning that names what may be missing, one that holds the first reads.
TEST(QmtCutFile, AnAsciiFileCutAtTheEndOfASectionIsRefusedWhereTheFileTellsWhatFollows)
{
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    VQmtScene* scene = VQmtScene::Create(manager, "Scene");
    std::string reason;
    ASSERT_TRUE(ReadTakesScene(manager, scene, reason)) << reason;
    const struct
    {
        const char* mForm;
        // The record a cut file ends before, and the words of its refusal
        // ("" where it reads, "Warning: " and its words where it reads with
        // a warning).
        std::vector<std::pair<std::string, std::string>> mExpected;
    } forms[] = {
        {"QMT ascii (*.qmt)",
         {{"CreationTime", "the file ends before its \"Definitions\" and \"Objects\" sections"},
          {"Creator", "the file ends before its \"Definitions\" and \"Objects\" sections"},
          {"Document", "the file ends before its \"Definitions\" and \"Objects\" sections"},
          {"References", "the file ends before its \"Definitions\" and \"Objects\" sections"},
          {"Definitions", "the file ends before its \"Definitions\" and \"Objects\" sections"},
          {"Objects", "the file ends before its \"Objects\" section, which its \"Definitions\" section counts 5 "
                      "objects for (the file is cut short)"},
          {"Connections", "the file ends before its \"Connections\" section, which must join the 3 models of its "
                          "\"Objects\" section to the scene (the file is cut short)"},
          {"Takes", "Warning: the file ends after its \"Connections\" section, without the \"Takes\" and "
                    "\"Version5\" sections that follow it in a whole file: the scene was read without animation and "
                    "without the scene's settings (the file may be cut short)"},
          {"Version5", ""}}},
        {"QMT 5.0 ascii (*.qmt)",
         {{"CreationTime", "the file ends before its models and the sections after them"},
          {"Creator", "the file ends before its models and the sections after them"},
          {"Media", "the file ends before its models and the sections after them"},
          {"Model", "the file ends before its models and the sections after them"},
          {"Model", "the file ends before the model \"Arm\", which the model \"Hips\" names among its children "
                    "(the file is cut short)"},
          {"Model", "the file ends before the model \"Still\", which the model \"Hips\" names among its children "
                    "(the file is cut short)"},
          {"Takes", "Warning: the file ends after its models, without the \"Takes\" section and the settings that "
                    "follow them in a whole file: the scene was read without animation and without the scene's "
                    "settings (the file may be cut short)"},
          {"GoboManager", ""},
          {"SceneGenericPersistence", ""},
          {"AmbientRenderSettings", ""},
          {"FogOptions", ""},
          {"RendererSetting", ""},
          {"Settings", ""}}},
    };
    TempDir dir;
    for (const auto& form : forms) {
        SCOPED_TRACE(form.mForm);
        std::string bytes;
        ASSERT_TRUE(Written(manager, scene, form.mForm, dir.File("whole.qmt"), bytes)) << bytes;
        const auto cuts = AsciiTopLevelCuts(bytes);
        ASSERT_EQ(form.mExpected.size(), cuts.size());
        for (size_t i = 0; i < cuts.size(); ++i) {
            SCOPED_TRACE("cut at byte " + std::to_string(cuts[i].first) + ", before " + cuts[i].second);
            ASSERT_EQ(form.mExpected[i].first, cuts[i].second);
            const std::string cutPath = dir.File("cut.qmt");
            WriteAll(cutPath, bytes.substr(0, cuts[i].first));
            VQmtImporter* importer = VQmtImporter::Create(manager, "");
            VQmtScene* read = VQmtScene::Create(manager, "Read");
            const bool imported = importer->Initialize(cutPath.c_str()) && importer->Import(read, nullptr);
            const std::string& words = form.mExpected[i].second;
            VString message;
            importer->GetMessage(message);
            const std::string said = static_cast<const char*>(message);
            if (words.empty()) {
                EXPECT_TRUE(imported) << importer->GetLastErrorString();
                EXPECT_EQ(said.find("cut short"), std::string::npos) << said;
            } else if (words.compare(0, 9, "Warning: ") == 0) {
                EXPECT_TRUE(imported) << importer->GetLastErrorString();
                EXPECT_NE(said.find(words), std::string::npos) << said;
            } else {
                EXPECT_FALSE(imported) << "read as a scene of " << read->GetRootNode()->GetChildCount() << " nodes";
                EXPECT_NE(std::string(importer->GetLastErrorString()).find(words), std::string::npos)
                    << importer->GetLastErrorString();
            }
            read->Destroy();
            importer->Destroy();
        }
    }
    scene->Destroy();
    VQmtIOSettings::FreeIOSettings();
    manager->Destroy();
}

// An ASCII file whose second half was written over with random bytes is
// refused with its reason, every time, in each version: never read as a
// scene that lacks what the bytes hid. A zero byte in a line of text is
// named. The whole file, whose names are UTF-8 text of bytes past 127,
// reads.
TEST(QmtCutFile, AnAsciiFileHalfOfRandomBytesIsRefused)
{
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    VQmtScene* scene = VQmtScene::Create(manager, "Scene");
    std::string reason;
    ASSERT_TRUE(ReadTakesScene(manager, scene, reason)) << reason;
    const char* const utf8Name = "W\xc3\xbcrfel \xe7\xab\x8b\xe6\x96\xb9\xf0\x9f\x8e\xb2";
    scene->GetRootNode()->AddChild(VQmtNode::Create(scene, utf8Name));
    TempDir dir;
    for (const char* form : {"QMT ascii (*.qmt)", "QMT 5.0 ascii (*.qmt)", "QMT 7.0 ascii (*.qmt)"}) {
        SCOPED_TRACE(form);
        std::string bytes;
        ASSERT_TRUE(Written(manager, scene, form, dir.File("whole.qmt"), bytes)) << bytes;
        {
            VQmtImporter* importer = VQmtImporter::Create(manager, "");
            VQmtScene* read = VQmtScene::Create(manager, "Read");
            const std::string whole = dir.File("whole.qmt");
            EXPECT_TRUE(importer->Initialize(whole.c_str()) && importer->Import(read, nullptr))
                << importer->GetLastErrorString();
            bool named = false;
            for (int i = 0; i < read->GetNodeCount(); ++i)
                named = named || std::strcmp(read->GetNode(i)->GetName(), utf8Name) == 0;
            EXPECT_TRUE(named);
            read->Destroy();
            importer->Destroy();
        }
        std::mt19937 random(175);
        int zeroByteNamed = 0;
        for (int attempt = 0; attempt < 20; ++attempt) {
            SCOPED_TRACE(attempt);
            std::string damaged = bytes.substr(0, bytes.size() / 2);
            while (damaged.size() < bytes.size())
                damaged += static_cast<char>(random() & 0xff);
            const std::string path = dir.File("damaged.qmt");
            WriteAll(path, damaged);
            VQmtImporter* importer = VQmtImporter::Create(manager, "");
            VQmtScene* read = VQmtScene::Create(manager, "Read");
            const bool imported = importer->Initialize(path.c_str()) && importer->Import(read, nullptr);
            EXPECT_FALSE(imported) << "read as a scene of " << read->GetRootNode()->GetChildCount() << " nodes";
            const std::string reason = importer->GetLastErrorString();
            EXPECT_NE(reason.find("File is corrupted"), std::string::npos) << reason;
            zeroByteNamed += reason.find("holds a zero byte, which a scene file in text does not") != std::string::npos;
            read->Destroy();
            importer->Destroy();
        }
        EXPECT_GT(zeroByteNamed, 0);
    }
    scene->Destroy();
    VQmtIOSettings::FreeIOSettings();
    manager->Destroy();
}
