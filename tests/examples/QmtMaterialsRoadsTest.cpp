// A QMT file reads into the host with the materials its scene held, in every
// QMT form: the host's own scene exported and imported again, and the QMT
// files qmtconvert writes of other readers' scenes (a Collada and a 3DS mesh
// with texture coordinates and no material, a 3DS file whose one textured
// material two meshes show), against what the same file gives as QMT 7.0
// ASCII.

#include "../interop/PeerPrograms.h"
#include "RoadPrograms.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

using namespace roadprograms;

const std::string kFixtures = std::string(QMT_TEST_DATA_DIR) + "/../qmtfilesdk/vqmtio/own_materials/";

const char* const kQmtForms[] = {
    "QMT binary (*.qmt)",     "QMT ascii (*.qmt)",     "QMT encrypted (*.qmt)",     "QMT 5.0 binary (*.qmt)",
    "QMT 5.0 ascii (*.qmt)",  "QMT 7.0 binary (*.qmt)", "QMT 7.0 ascii (*.qmt)", "QMT 7.0 encrypted (*.qmt)",
};

// Two planes of the one textured Phong material "wood", a third of the
// Lambert material "plain".
const char kTwoMaterials[] = "polyPlane -w 2 -h 2 -sx 1 -sy 1 -n \"left\";\n"
                             "polyPlane -w 2 -h 2 -sx 1 -sy 1 -n \"right\";\n"
                             "polyPlane -w 1 -h 1 -sx 1 -sy 1 -n \"third\";\n"
                             "shadingNode -asShader phong -n \"wood\";\n"
                             "shadingNode -asTexture file -n \"woodTex\";\n"
                             "setAttr -type \"string\" \"woodTex.fileTextureName\" \"tex.png\";\n"
                             "connectAttr \"woodTex.outColor\" \"wood.color\";\n"
                             "sets -renderable true -noSurfaceShader true -empty -name \"woodSG\";\n"
                             "connectAttr \"wood.outColor\" \"woodSG.surfaceShader\";\n"
                             "sets -e -forceElement \"woodSG\" \"left\";\n"
                             "sets -e -forceElement \"woodSG\" \"right\";\n"
                             "shadingNode -asShader lambert -n \"plain\";\n"
                             "sets -renderable true -noSurfaceShader true -empty -name \"plainSG\";\n"
                             "connectAttr \"plain.outColor\" \"plainSG.surfaceShader\";\n"
                             "sets -e -forceElement \"plainSG\" \"third\";\n";

class QmtMaterialsRoads : public PeerFolderTest
{
protected:
    QmtMaterialsRoads() : PeerFolderTest("/tmp/qmtmaterialsXXXXXX") {}

    void Put(const std::string& name, const std::string& bytes)
    {
        std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
    }

    // The host with the plug-in on an empty scene; its output and errors.
    std::string Host(const std::string& arguments, int& status)
    {
        return RunCommand(EmptySceneHost(folder, arguments), status);
    }

    // The shaders of the scene the host imports from the file, by name, and
    // how many shading groups bind them.
    void ImportedShading(const std::string& file, std::multiset<std::string>& shaders, int& groups)
    {
        int status = 0;
        const std::string dump = Host("--import '" + file + "' --dump", status);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << dump;
        shaders.clear();
        groups = 0;
        std::istringstream lines(dump);
        for (std::string line; std::getline(lines, line);) {
            // node #N TYPE "NAME"
            std::istringstream words(line);
            std::string node, number, type, name;
            if (!(words >> node >> number >> type >> name) || node != "node" || number[0] != '#')
                continue;
            if (type == "phong" || type == "lambert" || type == "blinn")
                shaders.insert(name);
            groups += type == "shadingEngine" ? 1 : 0;
        }
    }
};

TEST_F(QmtMaterialsRoads, TheHostsExportReadsBackWithItsMaterialsOnce)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    Put("two.hxl", kTwoMaterials);
    Put("tex.png", std::string("\x89PNG\r\n\x1a\n", 8));
    for (const char* form : kQmtForms) {
        SCOPED_TRACE(form);
        int status = 0;
        const std::string log =
            Host(std::string("-f two.hxl -c 'QMTExport -f \"two.qmt\" -exportFormat \"") + form + "\"'", status);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
        std::multiset<std::string> shaders;
        int groups = 0;
        ImportedShading("two.qmt", shaders, groups);
        EXPECT_EQ(shaders, (std::multiset<std::string>{"\"plain\"", "\"wood\""}));
        EXPECT_EQ(groups, 3);
    }
}

TEST_F(QmtMaterialsRoads, QmtFilesOfOtherReadersScenesGiveTheHostTheirMaterials)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    Put("tex.png", std::string("\x89PNG\r\n\x1a\n", 8));
    Put("uv.obj", ReadWhole(kFixtures + "uv.obj"));
    int status = 0;
    std::string log = RunCommand("cd '" + folder + "' && '" + kConvert + "' uv.obj uv.3ds 2>&1", status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
    for (const char* input : {"uv.dae", "uv.3ds", "shared.3ds"}) {
        if (std::string(input) != "uv.3ds")
            Put(input, ReadWhole(kFixtures + input));
        log = RunCommand("cd '" + folder + "' && '" + kConvert + "' " + input +
                                         " reference.qmt \"QMT 7.0 ascii (*.qmt)\" 2>&1",
                                     status);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
        std::multiset<std::string> reference;
        int referenceGroups = 0;
        ImportedShading("reference.qmt", reference, referenceGroups);
        ASSERT_EQ(reference.size(), 1u) << input;
        for (const char* form : kQmtForms) {
            SCOPED_TRACE(std::string(input) + " as " + form);
            log = RunCommand("cd '" + folder + "' && '" + kConvert + "' " + input + " back.qmt \"" + form + "\" 2>&1",
                             status);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
            std::multiset<std::string> shaders;
            int groups = 0;
            ImportedShading("back.qmt", shaders, groups);
            EXPECT_EQ(shaders, reference);
            EXPECT_EQ(groups, referenceGroups);
        }
    }
}

} // namespace
