// What the library reads arrives in the host through QMTImport, and a
// batch run never loses a file: a material's texture arrives when the
// material's first face has none, a texture on transparency is connected, a
// failed command stops the run before a later one writes over the file it
// could not read, and a failure is said once, with the reader's reason.

#include "../interop/PeerPrograms.h"
#include "RoadPrograms.h"
#include "animation/fcurve/VFCurve.h"
#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtImporter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace hostimportkeeps {

using namespace roadprograms;

size_t CountOf(const std::string& text, const std::string& what)
{
    size_t found = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++found;
    return found;
}

// A two by two image file of three channels.
const unsigned char kPng[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
                              0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00,
                              0x00, 0xfd, 0xd4, 0x9a, 0x73, 0x00, 0x00, 0x00, 0x10, 0x49, 0x44, 0x41, 0x54, 0x78,
                              0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x44, 0x0c, 0x10, 0x0a, 0x00, 0x1f, 0xee, 0x03,
                              0xfd, 0x8b, 0x5f, 0x14, 0xd4, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae,
                              0x42, 0x60, 0x82};

// The bytes of a 3DS file, little-endian, chunk by chunk.
std::string U16(uint16_t v)
{
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

std::string U32(uint32_t v)
{
    return U16(static_cast<uint16_t>(v & 0xFFFF)) + U16(static_cast<uint16_t>(v >> 16));
}

std::string F32(float f)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    return U32(bits);
}

std::string Chunk(uint16_t tag, const std::string& payload, const std::vector<std::string>& children = {})
{
    std::string body = payload;
    for (const std::string& child : children)
        body += child;
    return U16(tag) + U32(static_cast<uint32_t>(body.size() + 6)) + body;
}

// A track of keys at frames, each with its values and no spline flags.
std::string Track(const std::vector<std::pair<uint32_t, std::vector<float>>>& keys)
{
    std::string out = U16(0) + U32(0) + U32(0) + U32(static_cast<uint32_t>(keys.size()));
    for (const auto& key : keys) {
        out += U32(key.first) + U16(0);
        for (float v : key.second)
            out += F32(v);
    }
    return out;
}

// A position track chunk whose keys move along x only.
std::string XTrack(const std::vector<std::pair<uint32_t, float>>& xKeys, float y = 0.f, float z = 0.f)
{
    std::vector<std::pair<uint32_t, std::vector<float>>> position;
    for (const auto& key : xKeys)
        position.push_back({key.first, {key.second, y, z}});
    return Chunk(0xB020, Track(position));
}

// A node of the keyframer: its id, header (name, no parent) and tracks.
std::string KeyframerNode(uint16_t tag, uint16_t id, const std::string& name, const std::vector<std::string>& tracks)
{
    std::vector<std::string> children{Chunk(0xB030, U16(id)),
                                      Chunk(0xB010, name + '\0' + U16(0) + U16(0) + U16(0xFFFF))};
    children.insert(children.end(), tracks.begin(), tracks.end());
    return Chunk(tag, "", children);
}

// A file of the named objects and keyframer nodes, its frames 0 to last at
// 30 frames a second.
std::string File3ds(const std::vector<std::string>& objects, const std::vector<std::string>& nodes, uint32_t last)
{
    std::vector<std::string> mdata{Chunk(0x3D3E, U32(3))};
    mdata.insert(mdata.end(), objects.begin(), objects.end());
    std::vector<std::string> keyframer{Chunk(0xB00A, U16(5) + std::string(1, '\0') + U32(last)),
                                       Chunk(0xB008, U32(0) + U32(last)), Chunk(0xB009, U32(0))};
    keyframer.insert(keyframer.end(), nodes.begin(), nodes.end());
    return Chunk(0x4D4D, "", {Chunk(0x0002, U32(3)), Chunk(0x3D3D, "", mdata), Chunk(0xB000, "", keyframer)});
}

uint32_t LastFrame(const std::vector<std::pair<uint32_t, float>>& xKeys)
{
    return xKeys.empty() ? 0 : xKeys.back().first;
}

// A target camera "Camera01" whose position track has the given keys (x
// only), at 30 frames a second.
std::string TargetCamera3ds(const std::vector<std::pair<uint32_t, float>>& xKeys)
{
    std::string camera;
    for (float v : {0.f, 0.f, 0.f, 0.f, 0.f, -100.f, 0.f, 35.f})
        camera += F32(v);
    const std::string object = Chunk(0x4000, std::string("Camera01") + '\0', {Chunk(0x4700, camera)});
    return File3ds({object},
                   {KeyframerNode(0xB003, 0, "Camera01",
                                  {XTrack(xKeys), Chunk(0xB023, Track({{0, {45.f}}})),
                                   Chunk(0xB024, Track({{0, {0.f}}}))}),
                    KeyframerNode(0xB004, 1, "Camera01", {Chunk(0xB020, Track({{0, {0.f, 0.f, -100.f}}}))})},
                   LastFrame(xKeys));
}

// A spot light "Light01" whose target's position track has the given keys
// (x only).
std::string TargetLight3ds(const std::vector<std::pair<uint32_t, float>>& xKeys)
{
    std::string spot;
    for (float v : {0.f, 0.f, -100.f, 30.f, 45.f})
        spot += F32(v);
    const std::string light =
        Chunk(0x4000, std::string("Light01") + '\0',
              {Chunk(0x4600, F32(0.f) + F32(50.f) + F32(0.f),
                     {Chunk(0x0010, F32(1.f) + F32(1.f) + F32(1.f)), Chunk(0x4610, spot)})});
    return File3ds({light},
                   {KeyframerNode(0xB007, 0, "Light01",
                                  {Chunk(0xB020, Track({{0, {0.f, 50.f, 0.f}}})), Chunk(0xB027, Track({{0, {30.f}}})),
                                   Chunk(0xB028, Track({{0, {45.f}}})), Chunk(0xB024, Track({{0, {0.f}}}))}),
                    KeyframerNode(0xB006, 1, "Light01", {XTrack(xKeys, 0.f, -100.f)})},
                   LastFrame(xKeys));
}

// A mesh object "Box01" (one triangle) whose position track has the given
// keys (x only).
std::string MeshObject3ds(const std::vector<std::pair<uint32_t, float>>& xKeys)
{
    std::string points = U16(3);
    for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f})
        points += F32(v);
    std::string matrix;
    for (float v : {1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f})
        matrix += F32(v);
    const std::string mesh =
        Chunk(0x4000, std::string("Box01") + '\0',
              {Chunk(0x4100, "",
                     {Chunk(0x4110, points), Chunk(0x4120, U16(1) + U16(0) + U16(1) + U16(2) + U16(7)),
                      Chunk(0x4160, matrix)})});
    return File3ds({mesh},
                   {KeyframerNode(0xB002, 0, "Box01",
                                  {Chunk(0xB013, F32(0.f) + F32(0.f) + F32(0.f)), XTrack(xKeys),
                                   Chunk(0xB021, Track({{0, {0.f, 0.f, 0.f, 1.f}}})),
                                   Chunk(0xB022, Track({{0, {1.f, 1.f, 1.f}}}))})},
                   LastFrame(xKeys));
}

class HostImportKeeps : public PeerFolderTest
{
protected:
    HostImportKeeps() : PeerFolderTest("/tmp/hostimportkeepsXXXXXX") {}

    // The host with the plug-in on an empty scene, in the scratch folder;
    // output and errors together.
    std::string Host(const std::string& arguments, int& status)
    {
        return RunCommand(EmptySceneHost(folder, arguments), status);
    }

    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Imports the 3DS text straight into the host and with the library, and
    // compares the host's plug with the library node's x translation at
    // every frame of the host (24 a second) from 0 to the file's last frame
    // (30 a second); with holds, the place reached at 1 s is still there at
    // 2 s.
    void ExpectHostMovesAsLibrary(const std::string& text, const char* libraryNode, const std::string& hostPlug,
                                  uint32_t lastFrame, bool holds)
    {
        const std::string path = Write("keys.3ds", text);

        // The library's curve.
        int format = -1;
        ASSERT_TRUE(manager->GetIOPluginRegistry()->DetectFileFormat(path.c_str(), format));
        VQmtImporter* importer = VQmtImporter::Create(manager, "");
        importer->SetFileFormat(format);
        VQmtScene* scene = VQmtScene::Create(manager, "");
        ASSERT_TRUE(importer->Initialize(path.c_str()) && importer->Import(scene, nullptr))
            << importer->GetLastErrorString();
        VFCurve library;
        std::string names;
        for (int i = 0; i < scene->GetNodeCount(); ++i) {
            names += std::string(" ") + scene->GetNode(i)->GetName();
            if (std::strcmp(scene->GetNode(i)->GetName(), libraryNode) == 0) {
                VFCurve* x = scene->GetNode(i)->LclTranslation.GetVFCurve("X");
                ASSERT_NE(x, nullptr);
                library.CopyFrom(*x, true);
            }
        }
        scene->Destroy();
        importer->Destroy();
        ASSERT_GT(library.KeyGetCount(), 0) << "nodes:" << names;

        const int hostFrames = static_cast<int>(lastFrame * 24 / 30);
        int status = 0;
        const std::string out =
            // The import into the new scene takes the file's 30 frames a
            // second; the host is put back at 24 to see the curves between
            // the file's frames.
            Host("-q -c 'QMTImport -f \"keys.3ds\"' -c 'currentUnit -t film' -c 'for ($f = 0; $f <= " + std::to_string(hostFrames) +
                     "; $f++) { currentTime $f; print(\"value \" + getAttr(\"" + hostPlug + "\") + \"\\n\"); }'",
                 status);
        ASSERT_EQ(status, 0) << out;
        std::vector<double> host;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("value ", 0) == 0)
                host.push_back(std::strtod(line.c_str() + 6, nullptr));
        }
        ASSERT_EQ(host.size(), static_cast<size_t>(hostFrames + 1)) << out;
        // The host holds the file's units, the library may scale them: one
        // factor, taken at the largest value, for the whole curve.
        size_t largest = 0;
        for (size_t f = 0; f < host.size(); ++f)
            largest = std::fabs(host[f]) > std::fabs(host[largest]) ? f : largest;
        ASSERT_GT(std::fabs(host[largest]), 0.0) << out;
        auto libraryAt = [&](size_t frame) {
            VTime time;
            time.SetSecondDouble(double(frame) / 24.0);
            return double(library.Evaluate(time));
        };
        if (holds) {
            EXPECT_NEAR(host[24], host[48], 1e-4 * std::max(1.0, std::fabs(host[48]))) << out;
        }
        const double scale = libraryAt(largest) / host[largest];
        for (size_t f = 0; f < host.size(); ++f) {
            const double expected = libraryAt(f);
            EXPECT_NEAR(host[f] * scale, expected, 1e-3 * std::max(1.0, std::fabs(expected))) << "frame " << f;
        }
    }

    void WriteImage() { Write("tex.png", std::string(reinterpret_cast<const char*>(kPng), sizeof kPng)); }

    // A QMT file of one triangle, and the same file cut after half its
    // bytes.
    std::string WriteCutQmt(std::string& whole)
    {
        const std::string path = folder + "/whole.qmt";
        VQmtScene* scene = VQmtScene::Create(manager, "");
        VQmtNode* node = VQmtNode::Create(scene, "tri");
        scene->GetRootNode()->AddChild(node);
        VQmtMesh* mesh = VQmtMesh::Create(scene, "");
        node->SetNodeAttribute(mesh);
        mesh->InitControlPoints(3);
        for (int i = 0; i < 3; ++i)
            mesh->GetControlPoints()[i] = VQmtVector4(i == 1 ? 1.0 : 0.0, i == 2 ? 1.0 : 0.0, 0.0, 1.0);
        mesh->BeginPolygon();
        for (int i = 0; i < 3; ++i)
            mesh->AddPolygon(i);
        mesh->EndPolygon();
        VQmtExporter* exporter = VQmtExporter::Create(manager, "");
        exporter->Initialize(path.c_str());
        exporter->SetFileFormat(manager->GetIOPluginRegistry()->GetNativeWriterFormat());
        EXPECT_TRUE(exporter->Export(scene, nullptr)) << exporter->GetLastErrorString();
        exporter->Destroy();
        scene->Destroy();
        whole = ReadWhole(path);
        return Write("cut.qmt", whole.substr(0, whole.size() / 2));
    }
};

// A target camera that reaches a place and holds it (the key at 1 s equal
// to the one at 2 s) arrives in the host moving as the library reads it, at
// every frame; so do cameras of other shapes of keys.
TEST_F(HostImportKeeps, ACameraMovesInTheHostAsTheLibraryReadsIt)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    // The file's frames are 30 a second, the host's 24: the held place is
    // reached at the host's frame 24 and is still there at frame 48.
    const struct
    {
        const char* name;
        std::vector<std::pair<uint32_t, float>> keys;
        bool holds;
    } cases[] = {
        {"reaches and holds", {{0, 0.f}, {30, 0.5f}, {60, 0.5f}}, true},
        {"holds, then moves on", {{0, 0.f}, {30, 0.5f}, {60, 0.5f}, {90, 2.f}}, false},
        {"small steps", {{0, 0.f}, {10, 0.2f}, {20, -0.1f}, {30, 0.3f}, {40, 0.3f}, {60, 0.3f}}, true},
        {"large values", {{0, 0.f}, {30, 100.f}, {60, 100.f}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectHostMovesAsLibrary(TargetCamera3ds(c.keys), "Camera01", "Camera01.translateX", c.keys.back().first,
                                 c.holds);
    }
}

// A spot light's target and a mesh object that reach a place and hold it,
// or hold a place before they move, arrive in the host moving as the library
// reads them, at every frame.
TEST_F(HostImportKeeps, ALightTargetAndAMeshMoveInTheHostAsTheLibraryReadsThem)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    using Keys = std::vector<std::pair<uint32_t, float>>;
    const Keys reachesAndHolds{{0, 0.f}, {30, 0.5f}, {60, 0.5f}};
    const Keys holdsThenMoves{{0, 0.5f}, {30, 0.5f}, {60, 0.5f}, {90, 2.f}};
    const Keys holdsBetweenMoves{{0, 0.f}, {30, 0.5f}, {45, 0.5f}, {60, 0.5f}, {90, -1.f}};
    const struct
    {
        const char* name;
        std::string text;
        const char* libraryNode;
        const char* hostPlug;
        uint32_t lastFrame;
        bool holds;
    } cases[] = {
        {"light target reaches and holds", TargetLight3ds(reachesAndHolds), "Light01.Target",
         "Light01_Target.translateX", 60, true},
        {"light target holds, then moves", TargetLight3ds(holdsThenMoves), "Light01.Target",
         "Light01_Target.translateX", 90, true},
        {"mesh reaches and holds", MeshObject3ds(reachesAndHolds), "Box01", "Box01.translateX", 60, true},
        {"mesh holds between moves", MeshObject3ds(holdsBetweenMoves), "Box01", "Box01.translateX", 90, true},
        {"mesh holds, then moves", MeshObject3ds(holdsThenMoves), "Box01", "Box01.translateX", 90, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectHostMovesAsLibrary(c.text, c.libraryNode, c.hostPlug, c.lastFrame, c.holds);
    }
}

// A face before any material, or of a material without a texture, comes
// before the faces of a textured material that shares its slot: the slot
// still takes the texture.
TEST_F(HostImportKeeps, ASlotTakesTheTextureOfTheFacesThatCarryOne)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    WriteImage();
    Write("m.mtl", "newmtl T\nKd 1 0 0\nmap_Kd tex.png\nnewmtl U\nKd 0 1 0\n");
    const std::string corners = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\nv 2 1 0\n"
                                "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n";
    const struct
    {
        const char* name;
        std::string text;
    } cases[] = {
        {"no material first", "mtllib m.mtl\n" + corners + "f 1/1 2/2 3/3 4/4\nusemtl T\nf 2/1 5/2 6/3 3/4\n"},
        {"textured first", "mtllib m.mtl\n" + corners + "usemtl T\nf 2/1 5/2 6/3 3/4\nf 1/1 2/2 3/3 4/4\n"},
        {"untextured material first",
         "mtllib m.mtl\n" + corners + "usemtl U\nf 1/1 2/2 3/3 4/4\nusemtl T\nf 2/1 5/2 6/3 3/4\n"},
    };
    for (const auto& c : cases) {
        Write("a.obj", c.text);
        int status = 0;
        const std::string out = Host("-q -c 'QMTImport -f \"a.obj\"' --counts", status);
        EXPECT_EQ(status, 0) << c.name << "\n" << out;
        EXPECT_NE(out.find(" textures 1"), std::string::npos) << c.name << "\n" << out;
    }
}

// A texture on a material's transparency is connected from the file
// texture's transparency output, and the import succeeds.
TEST_F(HostImportKeeps, ATextureOnTransparencyIsConnected)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    WriteImage();
    const std::string dae = Write(
        "t.dae",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
        "<library_images><image id=\"img\"><init_from>tex.png</init_from></image></library_images>\n"
        "<library_effects><effect id=\"fx\"><profile_COMMON>\n"
        "<newparam sid=\"surf\"><surface type=\"2D\"><init_from>img</init_from></surface></newparam>\n"
        "<newparam sid=\"samp\"><sampler2D><source>surf</source></sampler2D></newparam>\n"
        "<technique sid=\"common\"><phong>\n"
        "<transparent opaque=\"A_ONE\"><texture texture=\"samp\" texcoord=\"UV\"/></transparent>\n"
        "</phong></technique></profile_COMMON></effect></library_effects>\n"
        "<library_materials><material id=\"mat\"><instance_effect url=\"#fx\"/></material></library_materials>\n"
        "<library_geometries><geometry id=\"g\"><mesh>\n"
        "<source id=\"p\"><float_array id=\"pa\" count=\"9\">0 0 0 1 0 0 0 1 0</float_array><technique_common>"
        "<accessor source=\"#pa\" count=\"3\" stride=\"3\"><param name=\"X\" type=\"float\"/><param name=\"Y\" "
        "type=\"float\"/><param name=\"Z\" type=\"float\"/></accessor></technique_common></source>\n"
        "<source id=\"t\"><float_array id=\"ta\" count=\"6\">0 0 1 0 0 1</float_array><technique_common>"
        "<accessor source=\"#ta\" count=\"3\" stride=\"2\"><param name=\"S\" type=\"float\"/><param name=\"T\" "
        "type=\"float\"/></accessor></technique_common></source>\n"
        "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#p\"/></vertices>\n"
        "<triangles count=\"1\" material=\"m\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>"
        "<input semantic=\"TEXCOORD\" source=\"#t\" offset=\"1\" set=\"0\"/><p>0 0 1 1 2 2</p></triangles>\n"
        "</mesh></geometry></library_geometries>\n"
        "<library_visual_scenes><visual_scene id=\"s\"><node id=\"n\" name=\"n\"><instance_geometry url=\"#g\">"
        "<bind_material><technique_common><instance_material symbol=\"m\" target=\"#mat\"/></technique_common>"
        "</bind_material></instance_geometry></node></visual_scene></library_visual_scenes>\n"
        "<scene><instance_visual_scene url=\"#s\"/></scene></COLLADA>\n");
    int status = 0;
    const std::string out = Host("-c 'QMTImport -f \"t.dae\"' --dump", status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("Error"), std::string::npos) << out;
    EXPECT_NE(out.find("\"outTransparency\" #"), std::string::npos) << out;
    EXPECT_NE(out.find("\"transparency\""), std::string::npos) << out;
}

// A blinn material whose diffuse is a texture, the way an exporter writes
// its sample models: imported straight from the Collada file, or from the
// QMT file converted from it (each form), the host gets the file texture on
// the shader and the object in its shading group whole, not face by face.
TEST_F(HostImportKeeps, ABlinnTextureComesThroughAQmtFileAsFromCollada)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    WriteImage();
    Write("duck.dae", ReadWhole(std::string(QMT_TEST_DATA_DIR) + "/../qmtfilesdk/vqmtio/own_materials/blinn.dae"));
    // The shading group's member line: the whole mesh, or some of its faces.
    auto membership = [](const std::string& dump) {
        const size_t group = dump.find("shadingEngine \"duckSG\"");
        const size_t member = group == std::string::npos ? group : dump.find("  member ", group);
        return member == std::string::npos ? std::string() : dump.substr(member, dump.find('\n', member) - member);
    };
    int status = 0;
    const std::string direct = Host("-q -c 'QMTImport -f \"duck.dae\"' --dump", status);
    ASSERT_EQ(status, 0) << direct;
    const std::string whole = membership(direct);
    ASSERT_FALSE(whole.empty()) << direct;
    EXPECT_EQ(whole.find(" comp "), std::string::npos) << whole;
    for (const char* form : {"QMT binary (*.qmt)", "QMT ascii (*.qmt)", "QMT 7.0 binary (*.qmt)"}) {
        SCOPED_TRACE(form);
        const std::string log = RunCommand(std::string("cd '") + folder + "' && '" + kConvert +
                                               "' duck.dae duck.qmt '" + form + "' 2>&1",
                                           status);
        ASSERT_EQ(status, 0) << log;
        const std::string counts = Host("-q -c 'QMTImport -f \"duck.qmt\"' --counts", status);
        EXPECT_EQ(status, 0) << counts;
        EXPECT_NE(counts.find(" materials 1 "), std::string::npos) << counts;
        EXPECT_NE(counts.find(" textures 1"), std::string::npos) << counts;
        const std::string dump = Host("-q -c 'QMTImport -f \"duck.qmt\"' --dump", status);
        EXPECT_EQ(status, 0) << dump;
        EXPECT_EQ(membership(dump), whole) << dump;
        EXPECT_NE(dump.find("file \"img\""), std::string::npos) << dump;
        EXPECT_NE(dump.find("\"outColor\" #"), std::string::npos) << dump;
    }
}

// An import that fails stops the run at once: the export after it, as a
// second command or in the same script, does not write over the file that
// could not be read, and the run names the command that stopped it.
TEST_F(HostImportKeeps, AFailedCommandStopsTheRun)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    std::string whole;
    const std::string cut = WriteCutQmt(whole);
    const std::string bytes = ReadWhole(cut);
    ASSERT_FALSE(bytes.empty());
    const struct
    {
        const char* name;
        std::string arguments;
        const char* stopped;
    } cases[] = {
        {"commands", "-q -c 'QMTImport -f \"cut.qmt\"' -c 'QMTExport -f \"cut.qmt\"' --counts",
         "hoxa: stopped at -c 'QMTImport -f \"cut.qmt\"'"},
        {"options", "-q --import cut.qmt --export cut.qmt --counts", "hoxa: stopped at --import cut.qmt"},
        {"script file", "-q -f import.hxl -c 'QMTExport -f \"cut.qmt\"'", "hoxa: stopped at -f import.hxl"},
        {"one script", "-q -c 'QMTImport -f \"cut.qmt\"; QMTExport -f \"cut.qmt\"'", nullptr},
    };
    Write("import.hxl", "QMTImport -f \"cut.qmt\";\n");
    for (const auto& c : cases) {
        int status = 0;
        const std::string out = Host(c.arguments, status);
        EXPECT_NE(status, 0) << c.name << "\n" << out;
        EXPECT_EQ(ReadWhole(cut), bytes) << c.name << "\n" << out;
        EXPECT_EQ(out.find("cameras "), std::string::npos) << c.name << "\n" << out;
        if (c.stopped != nullptr) {
            EXPECT_NE(out.find(c.stopped), std::string::npos) << c.name << "\n" << out;
        }
    }

    // A command that succeeds lets the run go on.
    int status = 0;
    const std::string out = Host("-q --import whole.qmt --export copy.qmt --counts", status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("meshes 1"), std::string::npos) << out;
}

// A failed import is said once, as the command's error with its reason:
// another reader's reason stands alone, and a QMT file that its reader
// refuses is said to be of another version or damaged.
TEST_F(HostImportKeeps, AFailureIsSaidOnceWithItsReason)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    std::string whole;
    WriteCutQmt(whole);
    Write("points.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\n");
    const std::string prefix = "File version not supported by this plug-in, or the file is corrupted.";
    const struct
    {
        const char* file;
        const char* reason;
        bool prefixed;
    } cases[] = {
        {"points.obj", "Nothing to import: the file holds 3 vertices and no face", false},
        {"cut.qmt", "Cannot read \"cut.qmt\"", true},
    };
    for (const auto& c : cases) {
        int status = 0;
        const std::string out = Host("-q -c 'QMTImport -f \"" + std::string(c.file) + "\"'", status);
        EXPECT_NE(status, 0) << c.file << "\n" << out;
        EXPECT_EQ(CountOf(out, c.reason), 1u) << c.file << "\n" << out;
        EXPECT_EQ(CountOf(out, "// Error: "), 1u) << c.file << "\n" << out;
        EXPECT_EQ(CountOf(out, "// Warning: "), 0u) << c.file << "\n" << out;
        EXPECT_NE(out.find("// Error: QMTImport error: "), std::string::npos) << c.file << "\n" << out;
        EXPECT_EQ(out.find(prefix) != std::string::npos, c.prefixed) << c.file << "\n" << out;
    }
}

// The host running out of memory at points spread over an import: the
// import fails with that reason and gives the scene back, saying so, or
// goes on and names what it left out; it never fails quietly.
TEST_F(HostImportKeeps, AnImportThatRunsOutOfMemoryGivesTheSceneBack)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    Write("camera.3ds", TargetCamera3ds({{0, 0.f}, {30, 0.5f}, {60, 0.5f}}));
    int restored = 0;
    for (int at : {1, 2, 4, 8, 16, 32, 64, 128, 256}) {
        int status = 0;
        const std::string out =
            RunCommand("cd '" + folder + "' && HOME='" + folder + "' HOXA_PLUG_IN_PATH= HOXA_FAIL_ALLOCATION_AT=" +
                           std::to_string(at) + " '" + kHoxa + "' -q --empty-scene -p '" + kPlugin +
                           "' -c 'QMTImport -f \"camera.3ds\"' --counts 2>&1",
                       status);
        if (out.find("QMTImport error: ") != std::string::npos) {
            EXPECT_NE(status, 0) << at << "\n" << out;
            EXPECT_NE(out.find("out of memory"), std::string::npos) << at << "\n" << out;
            restored += out.find("The scene is as it was before the import") != std::string::npos ? 1 : 0;
        } else if (status != 0) {
            // Gone on past a command that ran short: what stayed out is named.
            EXPECT_NE(out.find("not imported"), std::string::npos) << at << "\n" << out;
        }
    }
    EXPECT_GT(restored, 0);
}

// A failure inside an import is said once, with its reason, and the import
// is never said to have succeeded: a command the import ran that failed (a
// cache the file names is there but is no cache), the host running out of memory in a
// script the import ran, a cut file merged into a scene of the user's.
TEST_F(HostImportKeeps, AFailureInsideAnImportIsSaidOnceAndNeverAsSuccess)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    Write("scene.qmt", ReadWhole(std::string(kExamples) + "/../tests/qmtfilesdk/vqmtio/qmt6/seeds/scene_binary.qmt"));
    std::filesystem::create_directories(folder + "/cache");
    Write("cache/points.xml", "not a cache description");
    std::string whole;
    WriteCutQmt(whole);
    int status = 0;
    const std::string saved =
        Host("-q -c 'createNode transform -n tri; setAttr tri.tx 4; select -r tri' --save-dump mine.txt", status);
    ASSERT_EQ(status, 0) << saved;
    const struct
    {
        const char* name;
        const char* environment;
        const char* arguments;
        const char* reason;
    } cases[] = {
        {"a command the import ran failed", "", "-c 'QMTImport -f \"scene.qmt\"'",
         "cache/points.xml\": no root element"},
        {"out of memory in a script the import ran", "HOXA_FAIL_ALLOCATION_AT=1", "-c 'QMTImport -f \"scene.qmt\"'",
         "out of memory"},
        {"out of memory later", "HOXA_FAIL_ALLOCATION_AT=30", "-c 'QMTImport -f \"scene.qmt\"'", "out of memory"},
        {"a cut file merged into the user's scene", "",
         "--load-dump mine.txt -c 'QMTImportMode -v merge; QMTImport -f \"cut.qmt\"'", "Cannot read \"cut.qmt\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out =
            RunCommand((*c.environment != '\0' ? "export " + std::string(c.environment) + "; " : std::string()) +
                           EmptySceneHost(folder, c.arguments),
                       status);
        EXPECT_NE(status, 0) << out;
        EXPECT_EQ(CountOf(out, c.reason), 1u) << out;
        EXPECT_EQ(CountOf(out, "// Error: "), 1u) << out;
        EXPECT_EQ(out.find("Result: Success"), std::string::npos) << out;
        EXPECT_EQ(out.find("Error: Error"), std::string::npos) << out;
    }
}

// Markers read with occlusion curves: the host has no place for them, and
// one warning names the first marker whose occlusion was left out.
TEST_F(HostImportKeeps, MarkerOcclusionLeftOutIsSaidOnce)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    Write("markers.trc", "PathFileType\t4\t(X/Y/Z)\tmarkers.trc\n"
                         "DataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\tOrigDataRate\tOrigDataStartFrame\t"
                         "OrigNumFrames\n"
                         "30\t30\t3\t2\tmm\t30\t1\t3\n"
                         "Frame#\tTime\tA\t\t\tB\n"
                         "\t\tX1\tY1\tZ1\tX2\tY2\tZ2\n"
                         "1\t0.000\t1\t2\t3\t4\t5\t6\n"
                         "2\t0.033\t1\t2\t3\t\t\t\n"
                         "3\t0.067\t1\t2\t3\t4\t5\t6\n");
    int status = 0;
    const std::string out = Host("-q -c 'QMTImport -f \"markers.trc\"' --counts", status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(CountOf(out, "occlusion"), 1u) << out;
    EXPECT_NE(out.find("// Warning: Animation not imported: The occlusion of the markers, first of \"A\""),
              std::string::npos)
        << out;
}

} // namespace hostimportkeeps
