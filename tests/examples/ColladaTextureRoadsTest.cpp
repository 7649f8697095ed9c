// A textured OBJ carried through every QMT file form to Collada with
// qmtconvert keeps its texture: the Collada file has the image with its
// file name, and reads back into an OBJ that names the same map. The forms
// hold their textures differently (on the mesh's layers or on the
// material's channels); the Collada file must not care.

#include "../interop/PeerPrograms.h"
#include "RoadPrograms.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using namespace roadprograms;

class ColladaTextureRoads : public PeerFolderTest
{
protected:
    ColladaTextureRoads() : PeerFolderTest("/tmp/daetextureXXXXXX") {}

    // Converts input to output with the writer of the description (empty:
    // the writer of the output's extension); the log, which must say no failure.
    std::string Convert(const std::string& input, const std::string& output, const std::string& writer = "")
    {
        int status = 0;
        const std::string log = RunCommand(std::string("'") + kConvert + "' '" + input + "' '" + output + "'" +
                                               (writer.empty() ? "" : " '" + writer + "'") + " 2>&1",
                                           status);
        EXPECT_EQ(status, 0) << log;
        return log;
    }
};

} // namespace

TEST_F(ColladaTextureRoads, EveryQmtFormKeepsTheTextureInCollada)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const std::string obj = folder + "/textured_triangle.obj";
    for (const char* name : {"textured_triangle.obj", "textured_triangle.mtl"})
        std::ofstream(folder + "/" + name, std::ios::binary) << ReadWhole(std::string(QMT_TEST_DATA_DIR) + "/" + name);
    // The OBJ itself, then each QMT form: version 6 (the default), 5 and 7,
    // binary, ASCII and encrypted.
    const char* const forms[] = {"",
                                 "QMT binary (*.qmt)",
                                 "QMT ascii (*.qmt)",
                                 "QMT encrypted (*.qmt)",
                                 "QMT 5.0 binary (*.qmt)",
                                 "QMT 5.0 ascii (*.qmt)",
                                 "QMT 7.0 binary (*.qmt)",
                                 "QMT 7.0 ascii (*.qmt)",
                                 "QMT 7.0 encrypted (*.qmt)"};
    int n = 0;
    for (const char* form : forms) {
        SCOPED_TRACE(*form != '\0' ? form : "straight from the OBJ");
        const std::string stem = folder + "/form" + std::to_string(n++);
        std::string source = obj;
        if (*form != '\0') {
            source = stem + ".qmt";
            Convert(obj, source, form);
        }
        Convert(source, stem + ".dae");
        const std::string dae = ReadWhole(stem + ".dae");
        const size_t image = dae.find("<image ");
        ASSERT_NE(image, std::string::npos) << dae;
        const size_t from = dae.find("<init_from>", image);
        ASSERT_NE(from, std::string::npos);
        EXPECT_NE(dae.substr(from, dae.find("</init_from>", from) - from).find("no_such_texture.png"),
                  std::string::npos)
            << dae.substr(image, 200);
        EXPECT_NE(dae.find("<texture texture="), std::string::npos);
        // Our reader finds it again: the OBJ written from the Collada file names the map.
        Convert(stem + ".dae", stem + "_back.obj");
        EXPECT_NE(ReadWhole(stem + "_back.mtl").find("map_Kd"), std::string::npos) << ReadWhole(stem + "_back.mtl");
        EXPECT_NE(ReadWhole(stem + "_back.mtl").find("no_such_texture.png"), std::string::npos);
    }
}
