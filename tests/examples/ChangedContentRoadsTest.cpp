// What readers and writers change of a scene must be the sound change, and
// said: through qmtconvert and through the plug-in's QMTImport and
// QMTExport. The untextured polygons of a textured mesh keep their
// material in a Collada file; an OBJ face corner that names no position
// is left out, not the face, and a file left without faces says which line
// and index; a DXF 3DFACE of no area is left out with those of fewer than
// three distinct corners; names beyond ASCII stay where the format holds
// UTF-8 and are changed, with one warning, where it does not.

#include "../interop/PeerPrograms.h"
#include "RoadPrograms.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>
#include <sys/wait.h>

namespace {

using namespace roadprograms;

bool ChangedExitedWith(int status, int code)
{
    return WIFEXITED(status) && WEXITSTATUS(status) == code;
}

class ChangedContentRoads : public PeerFolderTest
{
protected:
    ChangedContentRoads() : PeerFolderTest("/tmp/changedroadsXXXXXX") {}

    void Put(const std::string& name, const std::string& bytes)
    {
        std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
    }

    // qmtconvert with the arguments, run in the scratch folder; its stdout
    // and stderr together.
    std::string Convert(const std::string& arguments, int& status)
    {
        return RunCommand("cd '" + folder + "' && '" + kConvert + "' " + arguments + " 2>&1", status);
    }

    // The host with the plug-in on an empty scene; its output and errors.
    std::string Host(const std::string& commands, int& status)
    {
        return RunCommand("cd '" + folder + "' && HOME='" + folder + "' '" + kHoxa + "' -q --empty-scene -p '" +
                              kPlugin + "' -c '" + commands + "' 2>&1",
                          status);
    }

    std::string Read(const std::string& name) const { return ReadWhole(folder + "/" + name); }

    // The OBJ scene of an untextured blue quad (material P) and a textured
    // quad (material T).
    void PutTwoQuads()
    {
        Put("m.mtl", "newmtl T\nKd 1 0 0\nmap_Kd tex.png\nnewmtl P\nKd 0 0 1\n");
        Put("tex.png", "only its name is written");
        Put("b.obj", "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\nv 3 0 0\nv 3 1 0\nv 2 1 0\n"
                     "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nusemtl P\nf 1 2 3 4\nusemtl T\nf 5/1 6/2 7/3 8/4\n");
    }
};

// The blue quad is written with its own material P, blue, and no image is
// written for the placeholder texture of untextured polygons (no material
// of that placeholder, no image "_").
TEST_F(ChangedContentRoads, UntexturedPolygonsOfATexturedMeshKeepTheirMaterialInCollada)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    PutTwoQuads();
    int status = 0;
    std::string log = Convert("b.obj b.dae", status);
    ASSERT_TRUE(ChangedExitedWith(status, 0)) << log;
    log = Host("QMTImport -f \"" + folder + "/b.obj\"; QMTExport -f \"" + folder +
                   "/h.dae\" -exportFormat \"Collada DAE (*.dae)\"",
               status);
    ASSERT_TRUE(ChangedExitedWith(status, 0)) << log;
    for (const char* name : {"b.dae", "h.dae"}) {
        SCOPED_TRACE(name);
        const std::string text = Read(name);
        EXPECT_EQ(text.find("_empty_"), std::string::npos) << text;
        EXPECT_EQ(text.find("<init_from>_</init_from>"), std::string::npos) << text;
        EXPECT_EQ(CountOf(text, "<image "), 1u) << text;
        EXPECT_NE(text.find("material=\"P\""), std::string::npos) << text;
        const size_t effect = text.find("<effect id=\"P-fx\"");
        ASSERT_NE(effect, std::string::npos) << text;
        const size_t diffuse = text.find("<diffuse>", effect);
        ASSERT_NE(diffuse, std::string::npos);
        const std::string blue = "<color sid=\"diffuse\">0.000000 0.000000 1.000000 ";
        EXPECT_EQ(text.compare(text.find("<color", diffuse), blue.size(), blue), 0) << text.substr(diffuse, 120);
    }
}

// A skin whose joints the file does not hold: the mesh is written as plain
// geometry with a warning, not as a controller of no joint. (The host keeps
// no skin without joints, so its export has none to write.)
TEST_F(ChangedContentRoads, ASkinWithoutJointsIsWrittenAsPlainGeometryInCollada)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    Put("lost.dae",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
        "<library_geometries><geometry id=\"strip-mesh\"><mesh>\n"
        "<source id=\"p\"><float_array id=\"pa\" count=\"9\">0 0 0 1 0 0 0 1 0</float_array>\n"
        "<technique_common><accessor source=\"#pa\" count=\"3\" stride=\"3\"/></technique_common></source>\n"
        "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#p\"/></vertices>\n"
        "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/><p>0 1 2</p></triangles>\n"
        "</mesh></geometry></library_geometries>\n"
        "<library_controllers><controller id=\"strip-skin\"><skin source=\"#strip-mesh\">\n"
        "<source id=\"j\"><Name_array id=\"ja\" count=\"1\">shin</Name_array>\n"
        "<technique_common><accessor source=\"#ja\" count=\"1\"><param name=\"JOINT\" type=\"name\"/></accessor>"
        "</technique_common></source>\n"
        "<source id=\"b\"><float_array id=\"ba\" count=\"16\">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</float_array>\n"
        "<technique_common><accessor source=\"#ba\" count=\"1\" stride=\"16\"><param name=\"TRANSFORM\" "
        "type=\"float4x4\"/></accessor></technique_common></source>\n"
        "<source id=\"w\"><float_array id=\"wa\" count=\"1\">1</float_array>\n"
        "<technique_common><accessor source=\"#wa\" count=\"1\"><param name=\"WEIGHT\" type=\"float\"/></accessor>"
        "</technique_common></source>\n"
        "<joints><input semantic=\"JOINT\" source=\"#j\"/><input semantic=\"INV_BIND_MATRIX\" source=\"#b\"/></joints>\n"
        "<vertex_weights count=\"3\"><input semantic=\"JOINT\" source=\"#j\" offset=\"0\"/>"
        "<input semantic=\"WEIGHT\" source=\"#w\" offset=\"1\"/><vcount>1 1 1</vcount><v>0 0 0 0 0 0</v>"
        "</vertex_weights>\n"
        "</skin></controller></library_controllers>\n"
        "<library_visual_scenes><visual_scene id=\"s\"><node id=\"strip\" name=\"strip\">"
        "<instance_controller url=\"#strip-skin\"/></node></visual_scene></library_visual_scenes>\n"
        "<scene><instance_visual_scene url=\"#s\"/></scene></COLLADA>\n");
    const char kWarning[] = "The skin of mesh strip has no joint in the scene: the mesh is written without it.";
    int status = 0;
    std::string log = Convert("lost.dae out.dae", status);
    EXPECT_TRUE(ChangedExitedWith(status, 0)) << log;
    EXPECT_NE(log.find(std::string("qmtconvert: warning: ") + kWarning), std::string::npos) << log;
    log = Host("QMTImport -f \"" + folder + "/lost.dae\"; QMTExport -f \"" + folder +
                   "/h.dae\" -exportFormat \"Collada DAE (*.dae)\"",
               status);
    EXPECT_TRUE(ChangedExitedWith(status, 0)) << log;
    for (const char* name : {"out.dae", "h.dae"}) {
        SCOPED_TRACE(name);
        const std::string text = Read(name);
        EXPECT_EQ(text.find("<controller"), std::string::npos) << text;
        EXPECT_NE(text.find("<instance_geometry url=\"#strip-lib\""), std::string::npos) << text;
    }
}

// An OBJ corner whose position resolves to nothing (0, past the end) is
// left out and the face keeps its other corners; a file whose every face
// is left out fails with the line and the index, quoted as written.
TEST_F(ChangedContentRoads, ObjCornersThatNameNoPositionAreLeftOutAndSaid)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const std::string positions = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";
    struct Case
    {
        const char* mName;
        std::string mText;
        int mExit;
        const char* mWords;
    };
    const Case cases[] = {
        {"zero.obj", positions + "f 0 1 2 3\n", 0,
         "qmtconvert: warning: Line 5: index 0 names no item: the positions are counted from 1; 1 face corner is "
         "left out (the first on that line)."},
        {"onlyzero.obj", positions + "f 0 1 2\n", 1,
         "File is corrupted: every face is left out, the first at line 5: index 0 names no item: the positions are "
         "counted from 1: nothing to import"},
        {"far.obj", positions + "f 1 2 99999999999999999999\n", 1,
         "every face is left out, the first at line 5: index 99999999999999999999 is past the end of the 4 "
         "positions read so far: nothing to import"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        Put(c.mName, c.mText);
        int status = 0;
        const std::string log = Convert(std::string(c.mName) + " out.qmt 'QMT ascii (*.qmt)'", status);
        EXPECT_TRUE(ChangedExitedWith(status, c.mExit)) << log;
        EXPECT_NE(log.find(c.mWords), std::string::npos) << log;
    }
    // The kept face has the three corners that resolve, and its one flat
    // normal, written once.
    int status = 0;
    Convert("zero.obj zero_out.obj", status);
    EXPECT_NE(Read("zero_out.obj").find("\nf 1//1 2//1 3//1"), std::string::npos) << Read("zero_out.obj");
    const std::string hosted = Host("QMTImport -f \"" + folder + "/onlyzero.obj\"", status);
    EXPECT_NE(hosted.find("index 0 names no item"), std::string::npos) << hosted;
}

// A 3DFACE whose three distinct corners lie on one line bounds no area: it
// is counted with the faces of fewer than three distinct corners, and its
// layer, left without a face, makes no node.
TEST_F(ChangedContentRoads, DxfFacesOfNoAreaAreLeftOutAndCounted)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    auto face = [](const char* layer, const char* corners) {
        return std::string("  0\n3DFACE\n  8\n") + layer + "\n" + corners;
    };
    const char* onLine = " 10\n0\n 20\n0\n 30\n0\n 11\n1\n 21\n1\n 31\n0\n 12\n3\n 22\n3\n 32\n0\n 13\n3\n 23\n3\n 33\n0\n";
    const char* triangle = " 10\n0\n 20\n0\n 30\n0\n 11\n1\n 21\n0\n 31\n0\n 12\n0\n 22\n1\n 32\n0\n 13\n0\n 23\n1\n 33\n0\n";
    Put("faces.dxf", "  0\nSECTION\n  2\nENTITIES\n" + face("Line", onLine) + face("Tri", triangle) +
                         "  0\nENDSEC\n  0\nEOF\n");
    int status = 0;
    const std::string log = Convert("faces.dxf faces.obj", status);
    EXPECT_TRUE(ChangedExitedWith(status, 0)) << log;
    EXPECT_NE(log.find("1 3DFACE entity has fewer than three distinct corners or no area on line 5; it is left out"),
              std::string::npos)
        << log;
    const std::string obj = Read("faces.obj");
    EXPECT_NE(obj.find("g Tri\n"), std::string::npos) << obj;
    EXPECT_EQ(obj.find("g Line"), std::string::npos) << obj;
}

// Names beyond ASCII: an OBJ or Collada file (UTF-8 text) keeps them; a DXF
// file of this version (single-byte text) gives each such character one
// "_", and a 3DS name of 10 bytes is cut between two characters; both say
// so once, with the count and the first name. (The host's node names are
// ASCII: its import has changed them before the plug-in exports.)
TEST_F(ChangedContentRoads, NamesBeyondAsciiAreKeptOrChangedWithAWarning)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    Put("names.mtl", "newmtl Bl\xc3\xa5\nKd 0 0 1\n");
    Put("names.obj", "mtllib names.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nusemtl Bl\xc3\xa5\n"
                         "g W\xc3\xbcrfel\nf 1 2 3\ng abcdef\xc3\xa6g\nf 1 3 2\n");
    int status = 0;
    std::string log = Convert("names.obj names.qmt 'QMT ascii (*.qmt)'", status);
    ASSERT_TRUE(ChangedExitedWith(status, 0)) << log;
    struct Case
    {
        const char* mOutput;
        std::vector<std::string> mBytes; // in the file written
        std::string mWarning;           // empty: no warning about names
    };
    const Case cases[] = {
        {"n.obj", {"g W\xc3\xbcrfel\n", "g abcdef\xc3\xa6g\n", "usemtl Bl\xc3\xa5"}, ""},
        {"n.dae", {"id=\"W\xc3\xbcrfel\"", "id=\"abcdef\xc3\xa6g\"", "<material id=\"Bl\xc3\xa5\""}, ""},
        {"n.dxf", {"\n  8\nW_rfel\n", "\n  8\nabcdef_g\n"},
         "2 names cannot be written as they are in a DXF file and were changed: \"abcdef\xc3\xa6g\" is written "
         "\"abcdef_g\"."},
        // The 3DS file also cuts the name of the node the OBJ file's groups
        // hang under, the first in the file.
        {"n.3ds", {std::string("W\xc3\xbcrfel\0", 8), std::string("abcdef\0", 7)},
         "2 names cannot be written as they are in a 3DS file and were changed: \"names_root\" is written "
         "\"names_r\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mOutput);
        log = Convert(std::string("names.qmt ") + c.mOutput, status);
        EXPECT_TRUE(ChangedExitedWith(status, 0)) << log;
        const std::string text = Read(c.mOutput);
        for (const std::string& bytes : c.mBytes)
            EXPECT_NE(text.find(bytes), std::string::npos) << bytes;
        EXPECT_EQ(text.find("__"), std::string::npos) << "no character becomes two";
        if (c.mWarning.empty())
            EXPECT_EQ(log.find(" name"), std::string::npos) << log;
        else
            EXPECT_NE(log.find("qmtconvert: warning: " + c.mWarning), std::string::npos) << log;
    }
    EXPECT_EQ(Read("n.3ds").find("abcdef\xc3"), std::string::npos) << "no name is cut inside a character";
}

// A name that is not UTF-8 (bytes that are no character): a format of UTF-8
// or single-byte text changes it and says so once, with the first name as
// it was; a 3DS file, whose names are bytes, keeps it.
TEST_F(ChangedContentRoads, NamesThatAreNotUtf8AreKeptOrChangedWithAWarning)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    Put("bytes.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\ng \xff\xfe\xfd\nf 1 2 3\n");
    int status = 0;
    std::string log = Convert("bytes.obj bytes.qmt 'QMT ascii (*.qmt)'", status);
    ASSERT_TRUE(ChangedExitedWith(status, 0)) << log;
    ASSERT_NE(Read("bytes.qmt").find("\xff\xfe\xfd"), std::string::npos) << "the QMT file keeps the bytes";
    struct Case
    {
        const char* mOutput;
        const char* mFormat; // null: the name is written as it is
        const char* mWritten;
    };
    // A Collada name holds any text: its bytes are read as Latin-1 there.
    const Case cases[] = {{"b.obj", "an OBJ", "___"},
                          {"b.dae", "a Collada", "\xc3\xbf\xc3\xbe\xc3\xbd"},
                          {"b.dxf", "a DXF", "___"},
                          {"b.3ds", nullptr, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mOutput);
        log = Convert(std::string("bytes.qmt ") + c.mOutput, status);
        EXPECT_TRUE(ChangedExitedWith(status, 0)) << log;
        const bool kept = Read(c.mOutput).find("\xff\xfe\xfd") != std::string::npos;
        EXPECT_EQ(kept, c.mFormat == nullptr);
        if (c.mFormat == nullptr) {
            // Only the name cut to the format's length is said.
            EXPECT_EQ(log.find("\xff\xfe\xfd"), std::string::npos) << log;
            EXPECT_NE(log.find("1 name cannot be written as it is in a 3DS file and was changed: \"bytes_root\" is "
                               "written \"bytes_r\"."),
                      std::string::npos)
                << log;
        } else {
            EXPECT_NE(log.find(std::string("qmtconvert: warning: 1 name cannot be written as it is in ") + c.mFormat +
                               " file and was changed: \"\xff\xfe\xfd\" is written \"" + c.mWritten + "\"."),
                      std::string::npos)
                << log;
        }
    }
}

} // namespace
