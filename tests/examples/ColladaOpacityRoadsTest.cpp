// Opacity through qmtconvert: an opaque OBJ material is written to Collada
// as the standard reads an opacity (the mode A_ONE, a transparency of 1),
// and a Collada material comes to an OBJ file with the opacity of its mode;
// our earlier files, which wrote an opaque material as a transparency of
// 0 without a mode, stay opaque.

#include "../interop/PeerPrograms.h"
#include "RoadPrograms.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using namespace roadprograms;

class ColladaOpacityRoads : public PeerFolderTest
{
protected:
    ColladaOpacityRoads() : PeerFolderTest("/tmp/daeopacityXXXXXX") {}

    // Converts one file to another; qmtconvert's output.
    std::string Convert(const std::string& from, const std::string& to)
    {
        int status = 0;
        const std::string log =
            RunCommand("'" + std::string(kConvert) + "' '" + folder + "/" + from + "' '" + folder + "/" + to + "' 2>&1",
                       status);
        EXPECT_EQ(status, 0) << log;
        return log;
    }

    // A document of one triangle whose lambert effect holds the parameters,
    // by the tool named in its asset.
    static std::string Document(const std::string& tool, const std::string& parameters)
    {
        return "<?xml version=\"1.0\"?>\n<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
               "version=\"1.4.1\"><asset><contributor><authoring_tool>" +
               tool +
               "</authoring_tool></contributor></asset><library_effects><effect id=\"fx\"><profile_COMMON>"
               "<technique sid=\"t\"><lambert><diffuse><color>1 0 0 1</color></diffuse>" +
               parameters +
               "</lambert></technique></profile_COMMON></effect></library_effects><library_materials><material "
               "id=\"red\"><instance_effect url=\"#fx\"/></material></library_materials><library_geometries>"
               "<geometry id=\"g\"><mesh><source id=\"p\"><float_array id=\"pa\" count=\"9\">0 0 0 1 0 0 0 1 0"
               "</float_array><technique_common><accessor source=\"#pa\" count=\"3\" stride=\"3\"><param name=\"X\" "
               "type=\"float\"/><param name=\"Y\" type=\"float\"/><param name=\"Z\" type=\"float\"/></accessor>"
               "</technique_common></source><vertices id=\"v\"><input semantic=\"POSITION\" source=\"#p\"/>"
               "</vertices><triangles material=\"s\" count=\"1\"><input semantic=\"VERTEX\" source=\"#v\" "
               "offset=\"0\"/><p>0 1 2</p></triangles></mesh></geometry></library_geometries>"
               "<library_visual_scenes><visual_scene id=\"vs\"><node id=\"n\"><instance_geometry url=\"#g\">"
               "<bind_material><technique_common><instance_material symbol=\"s\" target=\"#red\"/>"
               "</technique_common></bind_material></instance_geometry></node></visual_scene>"
               "</library_visual_scenes><scene><instance_visual_scene url=\"#vs\"/></scene></COLLADA>\n";
    }
};

} // namespace

TEST_F(ColladaOpacityRoads, OpaqueMaterialsStayOpaqueBothWays)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    std::ofstream(folder + "/op.mtl") << "newmtl r\nKd 1 0 0\nd 1\n";
    std::ofstream(folder + "/op.obj") << "mtllib op.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl r\nf 1 2 3\n";
    Convert("op.obj", "op.dae");
    const std::string written = ReadWhole(folder + "/op.dae");
    EXPECT_NE(written.find("<transparent opaque=\"A_ONE\">"), std::string::npos) << written;
    EXPECT_NE(written.find("<float sid=\"transparency\">1.000000</float>"), std::string::npos) << written;

    const struct
    {
        const char* mName;
        std::string mDocument;
        const char* mOpacity; // the OBJ's "d" line; none for an opaque material
    } cases[] = {
        {"ours", written, nullptr},
        {"A_ONE", Document("another tool", "<transparent opaque=\"A_ONE\"><color>1 1 1 1</color></transparent>"
                                           "<transparency><float>1</float></transparency>"),
         nullptr},
        {"RGB_ZERO", Document("another tool", "<transparent opaque=\"RGB_ZERO\"><color>0.5 0.5 0.5 1</color>"
                                              "</transparent><transparency><float>1</float></transparency>"),
         "\nd 0.500000\n"},
        {"ours, earlier", Document("QMT COLLADA exporter", "<transparent><color>0 0 0 1</color></transparent>"
                                                          "<transparency><float>0</float></transparency>"),
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        std::ofstream(folder + "/in.dae") << c.mDocument;
        Convert("in.dae", "back.obj");
        const std::string library = ReadWhole(folder + "/back.mtl");
        ASSERT_NE(library.find("newmtl "), std::string::npos) << library;
        if (c.mOpacity != nullptr) {
            EXPECT_NE(library.find(c.mOpacity), std::string::npos) << library;
        } else {
            EXPECT_EQ(library.find("\nd "), std::string::npos) << library;
            EXPECT_EQ(library.find("\nTr "), std::string::npos) << library;
        }
    }
}
