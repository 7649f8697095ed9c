// Collada documents that leave the unit to the default or link elsewhere,
// through the roads a user takes: qmtconvert writing our own Collada of
// each, and the plug-in's QMTImport in the host, of the document and of
// our file. A document whose asset names no unit is in metres: our file
// says so over the same numbers, and every node stands where the document
// puts it. Links reach the documents in the opened document's folder and
// nothing else: a link elsewhere, to a FIFO or to a 1 GB file drops its
// instance with a warning, quickly, and the rest of the file reads.

#include "../interop/PeerPrograms.h"
#include "RoadPrograms.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace roadprograms;

const char kHead[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                     "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n";

std::string Triangle(const std::string& id)
{
    return "<geometry id=\"" + id + "\"><mesh><source id=\"" + id + "-p\"><float_array id=\"" + id +
           "-pa\" count=\"9\">0 0 0 1 0 0 0 1 0</float_array><technique_common><accessor source=\"#" + id +
           "-pa\" count=\"3\" stride=\"3\"><param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/>"
           "<param name=\"Z\" type=\"float\"/></accessor></technique_common></source><vertices id=\"" + id +
           "-v\"><input semantic=\"POSITION\" source=\"#" + id + "-p\"/></vertices><triangles count=\"1\" "
           "material=\"m\"><input semantic=\"VERTEX\" source=\"#" + id + "-v\" offset=\"0\"/><p>0 1 2</p></triangles>"
           "</mesh></geometry>";
}

class ColladaDocumentRulesRoads : public PeerFolderTest
{
protected:
    ColladaDocumentRulesRoads() : PeerFolderTest("/tmp/daerulesXXXXXX") {}

    std::string Put(const std::string& name, const std::string& text)
    {
        const std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // qmtconvert's log; its exit status in status.
    std::string Convert(const std::string& from, const std::string& to, int& status)
    {
        return RunCommand(std::string("'") + kConvert + "' '" + from + "' '" + to + "' 2>&1", status);
    }

    // The host's import of the file into an empty scene, with the scene's
    // canonical text; the exit status in status.
    std::string Import(const std::string& file, int& status)
    {
        return RunCommand(std::string("'") + kHoxa + "' -q --empty-scene -p '" + kPlugin + "' -c 'QMTImport -f \"" +
                              file + "\"' --counts --dump 2>&1",
                          status);
    }

    // The value of a channel of the named node in the host's canonical text
    // (0 when the node does not give it); found false without the node.
    static double Value(const std::string& dump, const std::string& node, const std::string& channel, bool& found)
    {
        const size_t at = dump.find("transform \"" + node + "\"\n");
        found = at != std::string::npos;
        if (!found)
            return 0.0;
        const size_t end = dump.find("\nnode ", at);
        const std::string block = dump.substr(at, end == std::string::npos ? std::string::npos : end - at);
        const std::string label = "value \"" + channel + "\" ";
        const size_t value = block.find(label);
        return value == std::string::npos ? 0.0 : std::stod(block.substr(value + label.size()));
    }

    // The world position of a node whose ancestors only translate: the sum
    // of the translations down the named chain.
    static void ExpectWorld(const std::string& dump, const std::vector<std::string>& chain, const double expected[3])
    {
        double world[3] = {0.0, 0.0, 0.0};
        for (const std::string& node : chain) {
            bool found = false;
            for (int k = 0; k < 3; ++k)
                world[k] += Value(dump, node, std::string("translate.translate") + "XYZ"[k], found);
            ASSERT_TRUE(found) << node << "\n" << dump;
        }
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(world[k], expected[k], 1e-6) << chain.back() << " axis " << k << "\n" << dump;
    }
};

} // namespace

TEST_F(ColladaDocumentRulesRoads, ADocumentWithoutAUnitIsInMetresOnEveryRoad)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const std::string document =
        Put("no_unit.dae", std::string(kHead) +
                               "<asset><up_axis>Y_UP</up_axis></asset>\n<library_visual_scenes><visual_scene id=\"vs\">"
                               "<node id=\"n\" name=\"n\"><translate>1 2 3</translate><node id=\"k\" name=\"k\"><translate>0.5 "
                               "0.25 0</translate></node></node></visual_scene></library_visual_scenes>\n<scene>"
                               "<instance_visual_scene url=\"#vs\"/></scene>\n</COLLADA>\n");
    const std::string ours = folder + "/ours.dae";
    int status = 0;
    const std::string log = Convert(document, ours, status);
    ASSERT_EQ(status, 0) << log;
    const std::string written = ReadWhole(ours);
    EXPECT_NE(written.find("<unit meter=\"1.000000\""), std::string::npos) << written;
    EXPECT_NE(written.find("1.000000 2.000000 3.000000"), std::string::npos) << written;
    const double n[3] = {1.0, 2.0, 3.0};
    const double k[3] = {1.5, 2.25, 3.0};
    for (const std::string& file : {document, ours}) {
        SCOPED_TRACE(file);
        const std::string dump = Import(file, status);
        ASSERT_EQ(status, 0) << dump;
        EXPECT_EQ(dump.find("ERROR"), std::string::npos) << dump;
        ExpectWorld(dump, {"n"}, n);
        ExpectWorld(dump, {"n", "k"}, k);
    }
}

TEST_F(ColladaDocumentRulesRoads, LinksReachOnlyTheDocumentsFolderOnEveryRoad)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    ASSERT_EQ(mkdir((folder + "/doc").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((folder + "/doc/parts").c_str(), 0700), 0);
    const std::string library = std::string(kHead) + "<asset/><library_geometries>" + Triangle("cube") +
                                "</library_geometries></COLLADA>\n";
    // Beside the document's folder: a real Collada document all the same.
    Put("outside.dae", library);
    Put("doc/parts/inside.dae", library);
    Put("doc/library_effects.dae", std::string(kHead) +
                                       "<asset/><library_effects><effect id=\"lambert1-fx\"><profile_COMMON><technique "
                                       "sid=\"t\"><lambert><diffuse><color>0.25 0.5 0.75 1</color></diffuse></lambert>"
                                       "</technique></profile_COMMON></effect></library_effects></COLLADA>\n");
    ASSERT_EQ(mkfifo((folder + "/doc/fifo.dae").c_str(), 0600), 0);
    ASSERT_EQ(truncate(Put("doc/parts/big.dae", "").c_str(), 1LL << 30), 0);
    const struct
    {
        const char* node;
        std::string url;
        bool read;
    } links[] = {
        {"absolute", "/etc/passwd#cube", false},
        {"uri", "file:///etc/passwd#cube", false},
        {"up", "../../../../../../../etc/passwd#cube", false},
        {"beside", "../outside.dae#cube", false},
        {"fifo", "fifo.dae#cube", false},
        {"big", "parts/big.dae#cube", false},
        {"inside", "parts/inside.dae#cube", true},
        {"self", "main_self.dae#tri", true},
        // What exporters write for a relative path in a "file:" URL.
        {"dotUri", "file://./parts/inside.dae#cube", true},
        {"backslashUri", "file://parts\\inside.dae#cube", true},
        {"hostUri", "file://otherhost/parts/inside.dae#cube", false},
    };
    std::string nodes;
    for (const auto& link : links)
        nodes += std::string("<node id=\"") + link.node + "\" name=\"" + link.node +
                 "\"><translate>1 2 3</translate><instance_geometry url=\"" + link.url +
                 "\"><bind_material><technique_common><instance_material symbol=\"m\" target=\"#lambert1\"/>"
                 "</technique_common></bind_material></instance_geometry></node>";
    const std::string document =
        Put("doc/main_self.dae", std::string(kHead) + "<asset><up_axis>Y_UP</up_axis></asset>\n<library_materials>"
                                                      "<material id=\"lambert1\"><instance_effect url=\"library_effects."
                                                      "dae#lambert1-fx\"/></material></library_materials>"
                                                      "<library_geometries>" +
                                     Triangle("tri") + "</library_geometries><library_visual_scenes><visual_scene "
                                                       "id=\"vs\">" +
                                     nodes + "</visual_scene></library_visual_scenes>\n<scene><instance_visual_scene "
                                             "url=\"#vs\"/></scene>\n</COLLADA>\n");
    const std::string ours = folder + "/doc/ours.dae";
    int status = 0;
    const std::string log = Convert(document, ours, status);
    ASSERT_EQ(status, 0) << log;
    EXPECT_EQ(log.find("root:"), std::string::npos) << log;
    for (const auto& link : links) {
        const bool warned = log.find("the link \"" + link.url + "\" is not read (") != std::string::npos;
        EXPECT_NE(warned, link.read) << link.url << "\n" << log;
    }
    EXPECT_NE(log.find("it leads outside the folder of the document opened"), std::string::npos) << log;
    EXPECT_NE(log.find("it is not a regular file"), std::string::npos) << log;
    EXPECT_NE(log.find("past the 256 MB"), std::string::npos) << log;
    // The effect of the linked document reaches our file.
    EXPECT_NE(ReadWhole(ours).find("0.250000 0.500000 0.750000"), std::string::npos);
    const double at[3] = {1.0, 2.0, 3.0};
    for (const std::string& file : {document, ours}) {
        SCOPED_TRACE(file);
        const std::string dump = Import(file, status);
        ASSERT_EQ(status, 0) << dump;
        EXPECT_EQ(dump.find("ERROR"), std::string::npos) << dump;
        // Every node stands in its place; only the links that are read
        // bring a mesh.
        for (const auto& link : links)
            ExpectWorld(dump, {link.node}, at);
        EXPECT_NE(dump.find("meshes 4 "), std::string::npos) << dump;
    }
}

// The image links that exporters write for files beside the document
// ("file://./x.png", "file://x.png", "file://..\maps\x.jpg") keep their
// textures through qmtconvert (into OBJ and into our own Collada) and the
// host's import, of the document and of our file; a file of another host
// is left out with the link's warning on every road.
TEST_F(ColladaDocumentRulesRoads, RelativeImageLinksKeepTheirTexturesOnEveryRoad)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const std::string document =
        Put("image_links.dae",
            ReadWhole(std::string(QMT_TEST_DATA_DIR) + "/../qmtfilesdk/vqmtio/collada/fixtures/links/image_links.dae"));
    ASSERT_GT(ReadWhole(document).size(), 0u);
    // The file each texture names, and the hosts whose files are left out.
    const std::pair<const char*, std::string> kept[] = {
        {"dot_img", folder + "/maps/wood.png"},       {"bare_img", folder + "/wood.png"},
        {"up_backslash_img", folder + "/../maps/wood.jpg"}, {"dot_backslash_img", folder + "/maps/wood.png"},
        {"drive_backslash_img", "C:/maps/wood.png"},  {"drive_bar_img", "C:/maps/wood.png"},
        {"localhost_img", "/maps/wood.png"},
    };
    const char* const hosts[] = {"otherhost", "files.example.com", "server"};
    int status = 0;
    const std::string obj = folder + "/images.obj";
    const std::string toObj = Convert(document, obj, status);
    ASSERT_EQ(status, 0) << toObj;
    const std::string ours = folder + "/ours.dae";
    const std::string toOurs = Convert(document, ours, status);
    ASSERT_EQ(status, 0) << toOurs;
    for (const char* host : hosts) {
        EXPECT_NE(toObj.find(std::string("it names a file on the host ") + host + ";"), std::string::npos) << toObj;
    }
    EXPECT_EQ(CountOf(toObj, "it names a file on the host"), 3u) << toObj;
    const std::string library = ReadWhole(folder + "/images.mtl");
    EXPECT_EQ(CountOf(library, "map_Kd "), 7u) << library;
    for (const auto& texture : kept)
        EXPECT_NE(library.find("map_Kd " + texture.second + "\n"), std::string::npos) << texture.first << "\n" << library;
    for (const std::string& file : {document, ours}) {
        SCOPED_TRACE(file);
        const std::string dump = Import(file, status);
        ASSERT_EQ(status, 0) << dump;
        EXPECT_EQ(dump.find("ERROR"), std::string::npos) << dump;
        for (const auto& texture : kept) {
            // Our writer names an image after its texture and "_image".
            const size_t node = dump.find(std::string(" file \"") + texture.first);
            ASSERT_NE(node, std::string::npos) << texture.first << "\n" << dump;
            EXPECT_EQ(dump.find("value \"fileTextureName\" \"" + texture.second + "\"", node),
                      dump.find("value \"fileTextureName\"", node))
                << texture.first << "\n" << dump;
        }
        EXPECT_EQ(CountOf(dump, " file \""), 7u) << dump;
    }
}
