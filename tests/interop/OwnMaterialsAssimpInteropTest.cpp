// A textured OBJ file and a Collada file with a textured blinn material,
// each converted to QMT and read back, then written as OBJ and as Collada:
// assimp reads one material from each file we write, and our file still
// names the texture.

#include "../examples/RoadPrograms.h"
#include "PeerPrograms.h"
#include "RegistryFiles.h"

#include "vqmtio/VQmtIOSettings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

const std::string kOwnMaterials = std::string(QMT_TEST_DATA_DIR) + "/../qmtfilesdk/vqmtio/own_materials/";

class OwnMaterialsAssimpInterop : public PeerFolderTest
{
protected:
    OwnMaterialsAssimpInterop() : PeerFolderTest("/tmp/ownmaterialsXXXXXX") {}

    void TearDown() override
    {
        VQmtIOSettings::FreeIOSettings();
        PeerFolderTest::TearDown();
    }

    void Copy(const std::string& name)
    {
        std::ofstream(folder + "/" + name, std::ios::binary) << roadprograms::ReadWhole(kOwnMaterials + name);
    }

    // Reads a file of the folder and writes another with the writer of the
    // description: the written file's path, empty on a failure.
    std::string Convert(const std::string& from, const std::string& to, const char* description)
    {
        VQmtScene* scene = qmttest::ImportAnyFile(manager, folder + "/" + from);
        const std::string output = folder + "/" + to;
        const bool done = scene != nullptr && qmttest::ExportByDescription(manager, scene, output, description);
        if (scene != nullptr)
            scene->Destroy();
        return done ? output : std::string();
    }
};

} // namespace

TEST_F(OwnMaterialsAssimpInterop, AssimpReadsOneMaterialFromWhatAQmtFileGivesBack)
{
    ASSERT_TRUE(HaveProgram("assimp")) << "the program \"assimp\" is missing: install the package assimp-utils "
                                          "(scripts/deps.sh installs it)";
    for (const char* name : {"red.obj", "red.mtl", "blinn.dae"})
        Copy(name);
    std::ofstream(folder + "/tex.png", std::ios::binary) << std::string("\x89PNG\r\n\x1a\n", 8);
    for (const char* input : {"red.obj", "blinn.dae"}) {
        for (const char* form : {"QMT binary (*.qmt)", "QMT 7.0 binary (*.qmt)"}) {
            SCOPED_TRACE(std::string(input) + " through " + form);
            ASSERT_FALSE(Convert(input, "through.qmt", form).empty());
            const struct
            {
                const char* file;
                const char* description;
                const char* namesTexture; // the file that names the texture
            } outputs[] = {
                {"back.obj", "Orvel OBJ (*.obj)", "back.mtl"},
                {"back.dae", "Collada DAE (*.dae)", "back.dae"},
            };
            for (const auto& output : outputs) {
                const std::string path = Convert("through.qmt", output.file, output.description);
                ASSERT_FALSE(path.empty()) << output.file;
                int status = 0;
                const std::string info = RunCommand("assimp info '" + path + "' 2>/dev/null", status);
                EXPECT_EQ(status, 0) << info;
                EXPECT_EQ(Field(info, "Materials:"), 1) << output.file << "\n" << info;
                EXPECT_NE(roadprograms::ReadWhole(folder + "/" + output.namesTexture).find("tex.png"), std::string::npos)
                    << output.namesTexture;
            }
        }
    }
}
