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

// The diffuse texture of a blinn effect reaches the OBJ and 3DS files on
// the coordinate set that the material's binding maps its "texcoord" to,
// whatever that name is: "CHANNEL1" bound to set 0 as some exporters write
// it, the other names, and a name that no binding maps.
TEST_F(ColladaTextureRoads, ATextureOnABoundCoordinateSetReachesObjAnd3ds)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const std::string fixture = ReadWhole(std::string(QMT_TEST_DATA_DIR) + "/bound_uv.dae");
    ASSERT_NE(fixture.find("texcoord=\"CHANNEL1\""), std::string::npos);
    std::ofstream(folder + "/tex.png", std::ios::binary) << std::string("\x89PNG\r\n\x1a\n", 8);
    for (const char* name : {"CHANNEL1", "CHANNEL0", "UV", "TEX0", "map1", "unbound"}) {
        SCOPED_TRACE(name);
        std::string text = fixture;
        const std::string bound = std::string(name) == "unbound" ? "CHANNEL1-elsewhere" : name;
        text.replace(text.find("texcoord=\"CHANNEL1\""), 19, std::string("texcoord=\"") + name + "\"");
        text.replace(text.find("semantic=\"CHANNEL1\""), 19, "semantic=\"" + bound + "\"");
        const std::string dae = folder + "/bound.dae";
        std::ofstream(dae, std::ios::binary) << text;
        Convert(dae, folder + "/bound.obj");
        EXPECT_NE(ReadWhole(folder + "/bound.mtl").find("map_Kd tex.png"), std::string::npos)
            << ReadWhole(folder + "/bound.mtl");
        Convert(dae, folder + "/bound.3ds");
        EXPECT_NE(ReadWhole(folder + "/bound.3ds").find("tex.png"), std::string::npos);
    }
}

// A texture that the OBJ or 3DS file cannot carry (one on the specular
// channel) is named in one warning; the diffuse one is written.
TEST_F(ColladaTextureRoads, ATextureTheFileCannotCarryIsNamed)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    std::string text = ReadWhole(std::string(QMT_TEST_DATA_DIR) + "/bound_uv.dae");
    const std::string blinn = "<blinn>";
    ASSERT_NE(text.find(blinn), std::string::npos);
    text.insert(text.find(blinn) + blinn.size(), "<specular><texture texture=\"samp\" texcoord=\"CHANNEL1\"/></specular>");
    std::ofstream(folder + "/tex.png", std::ios::binary) << std::string("\x89PNG\r\n\x1a\n", 8);
    const std::string dae = folder + "/specular.dae";
    std::ofstream(dae, std::ios::binary) << text;
    struct Case
    {
        const char* output;
        const char* said;
    };
    const Case cases[] = {
        {"/specular.obj", "1 texture is not written: an OBJ file holds the diffuse textures of one UV set only; the "
                          "first is \"img\" (SpecularColor, of \"n\")."},
        {"/specular.3ds", "1 texture is not written: a 3DS file holds the diffuse textures of 2 UV sets only; the "
                          "first is \"img\" (SpecularColor, of \"n\")."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        const std::string log = Convert(dae, folder + c.output);
        EXPECT_EQ(CountOf(log, c.said), 1u) << log;
    }
    EXPECT_NE(ReadWhole(folder + "/specular.mtl").find("map_Kd tex.png"), std::string::npos);
    // The diffuse texture alone is carried: nothing to say.
    EXPECT_EQ(Convert(std::string(QMT_TEST_DATA_DIR) + "/bound_uv.dae", folder + "/plain.obj").find("not written"),
              std::string::npos);
}
