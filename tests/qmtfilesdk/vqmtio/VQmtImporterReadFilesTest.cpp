// The files an import read: the file itself first, then every file its
// reader opened beside it (an OBJ file's material libraries, an AMC file's
// skeleton), each once, as full paths; a write that follows keeps them all.
// A library opened whose content could not be used is still one of them.

#include "fieldstream/QmtTestFiles.h"

#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtImporter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using qmttest::TempDir;

namespace {

// The skeleton has one bone with one degree of freedom, rx, so a frame of kMotion needs six values
// for root, in the order TX TY TZ RX RY RZ, and a single value for knee. Changing order or dof
// here means changing both frames there.
const char kSkeleton[] = ":version 1.10\n:name walk\n:units\n  mass 1.0\n  length 1.0\n  angle deg\n"
                         ":root\n  order TX TY TZ RX RY RZ\n  axis XYZ\n  position 0 0 0\n  orientation 0 0 0\n"
                         ":bonedata\n  begin\n    id 1\n    name knee\n    direction 0 1 0\n    length 10\n"
                         "    axis 0 0 0 XYZ\n    dof rx\n  end\n:hierarchy\n  begin\n    root knee\n  end\n";
const char kMotion[] = ":FULLY-SPECIFIED\n:DEGREES\n1\nroot 0 0 0 0 0 0\nknee 10\n2\nroot 0 0 0 0 0 0\nknee 20\n";
const char kTriangle[] = "v 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl red\nf 1 2 3\n";

TEST(VQmtImporterReadFiles, TheFileFirstThenEachFileItsReadOpenedOnce)
{
    TempDir dir;
    // twice.obj names t.mtl three times, twice on one line and once on the next, to show that
    // neither form adds a second entry. none.obj uses the material red without a mtllib line:
    // t.mtl defines it in the same folder, yet must not be listed. kMotion names no skeleton, so
    // walk.asf has to be found from beside walk.amc.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"t.mtl", "newmtl red\nKd 1 0 0\n"},
        {"junk.mtl", std::string("\x01\x02 not a library\n")},
        {"t.obj", std::string("mtllib t.mtl\n") + kTriangle},
        {"twice.obj", std::string("mtllib t.mtl t.mtl\nmtllib t.mtl\n") + kTriangle},
        {"two.obj", std::string("mtllib junk.mtl t.mtl\n") + kTriangle},
        {"none.obj", kTriangle},
        {"walk.asf", kSkeleton},
        {"walk.amc", kMotion},
    };
    for (const auto& file : files)
        std::ofstream(dir.File(file.first), std::ios::binary) << file.second;
    struct Case
    {
        const char* input;
        std::vector<std::string> read;
    };
    const Case cases[] = {
        {"t.obj", {"t.obj", "t.mtl"}},
        {"twice.obj", {"twice.obj", "t.mtl"}},
        {"two.obj", {"two.obj", "junk.mtl", "t.mtl"}},
        {"none.obj", {"none.obj"}},
        {"walk.amc", {"walk.amc", "walk.asf"}},
        {"walk.asf", {"walk.asf"}},
    };
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    VQmtIOPluginRegistry* registry = manager->GetIOPluginRegistry();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        VQmtImporter* importer = VQmtImporter::Create(manager, "");
        // The reader is chosen from what follows the last dot, so "walk.amc" gives "amc".
        importer->SetFileFormat(registry->FindReaderIDByExtension(
            std::string(c.input).substr(std::string(c.input).rfind('.') + 1).c_str()));
        VQmtScene* scene = VQmtScene::Create(manager, "Scene");
        EXPECT_TRUE(importer->Initialize(dir.File(c.input).c_str()) && importer->Import(scene, nullptr))
            << importer->GetLastErrorString();
        std::vector<std::string> expected;
        for (const std::string& name : c.read)
            expected.push_back(dir.File(name));
        // Comparing whole vectors checks order, repeats and full paths at once. The list is taken
        // before the importer is destroyed.
        EXPECT_EQ(importer->GetReadFiles(), expected);
        scene->Destroy();
        importer->Destroy();
    }
    manager->Destroy();
}

} // namespace
