// Every model file of the interoperability tests (the fixtures they read,
// the files that pycollada and ezdxf write for them, the example scene the
// host exports) read, written by every writer that carries geometry and
// read back: the materials that the nodes show, those of them with a
// texture and the texture files' names, each material's opacity and the
// faces (as the triangles they cover) keep their counts, or the write's
// warnings say what the format could not carry: DXF holds colour numbers
// and no material; a 3DS material holds its texture maps, so a textured
// material becomes one 3DS material per mesh that shows it, named after
// the mesh, and a texture file name too long for a map is replaced; 3DS
// keeps transparency in whole percents, cut.

#include "../examples/ConvertedScene.h"
#include "PeerPrograms.h"
#include "RegistryFiles.h"
#include "SceneComparison.h"

#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/VQmtIOSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kTests = std::string(QMT_TEST_DATA_DIR) + "/..";

// What a scene shows of its materials: for each material a node shows (by
// pointer: a material read twice counts twice), its opacity and the names
// of the files of the diffuse textures its polygons show; and the faces of
// the meshes the nodes show, as polygons and as the triangles they cover.
struct Looks
{
    struct Material
    {
        std::string name;
        double opacity = 1.0;
        std::set<std::string> textures;
    };
    std::vector<Material> materials;
    long polygons = 0;
    long triangles = 0;
};

std::string BaseName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

double PropertyNumber(const VQmtSurfaceMaterial& material, const char* name, double otherwise)
{
    VQmtProperty property = material.FindProperty(name);
    double value = otherwise;
    if (property.IsValid() && property.GetPropertyDataType().GetType() == eQmtDouble)
        property.Get(&value, eQmtDouble);
    return value;
}

// The opacity a writer reads in a material: 1 less its transparency factor
// times the mean of its transparent colour.
double Opacity(const VQmtSurfaceMaterial& material)
{
    VQmtProperty colour = material.FindProperty("TransparentColor");
    double mean = 1.0;
    double value[3] = {1.0, 1.0, 1.0};
    if (colour.IsValid() && colour.GetPropertyDataType().GetType() == eQmtDouble3 && colour.Get(value, eQmtDouble3))
        mean = (value[0] + value[1] + value[2]) / 3.0;
    const bool hasAny = colour.IsValid() || material.FindProperty("TransparencyFactor").IsValid();
    return hasAny ? 1.0 - PropertyNumber(material, "TransparencyFactor", 1.0) * mean : 1.0;
}

Looks LooksOf(VQmtScene& scene)
{
    Looks looks;
    std::map<const VQmtSurfaceMaterial*, size_t> seen;
    auto entry = [&](VQmtSurfaceMaterial* material) -> Looks::Material& {
        const auto found = seen.find(material);
        if (found != seen.end())
            return looks.materials[found->second];
        seen.emplace(material, looks.materials.size());
        looks.materials.push_back({material->GetName(), Opacity(*material), {}});
        return looks.materials.back();
    };
    for (int n = 0; n < scene.GetNodeCount(); ++n) {
        VQmtNode* node = scene.GetNode(n);
        for (int m = 0; m < node->GetMaterialCount(); ++m)
            if (node->GetMaterial(m) != nullptr)
                entry(node->GetMaterial(m));
        VQmtMesh* mesh = dynamic_cast<VQmtMesh*>(node->GetGeometry());
        for (int p = 0; mesh != nullptr && p < mesh->GetPolygonCount(); ++p) {
            ++looks.polygons;
            looks.triangles += std::max(0, mesh->GetPolygonSize(p) - 2);
        }
        for (const qmttest::PolygonShading& polygon : qmttest::ShadingOfPolygons(*node)) {
            const char* file = polygon.mTexture != nullptr ? polygon.mTexture->GetFileName() : nullptr;
            if (polygon.mMaterial != nullptr && file != nullptr && *file != '\0')
                entry(polygon.mMaterial).textures.insert(BaseName(file));
        }
    }
    return looks;
}

std::string Describe(const Looks& looks)
{
    std::ostringstream text;
    text << looks.materials.size() << " materials, " << looks.polygons << " polygons, " << looks.triangles
         << " triangles:";
    for (const Looks::Material& m : looks.materials) {
        text << " [" << m.name << " " << m.opacity;
        for (const std::string& t : m.textures)
            text << " " << t;
        text << "]";
    }
    return text.str();
}

// The writers that carry geometry, and what each cannot carry.
enum class Kind
{
    eQmt,
    eCollada,
    eObj,
    e3ds,
    eDxf,
};

struct Writer
{
    const char* description;
    const char* extension;
    Kind kind;
};

const Writer kWriters[] = {
    {"QMT binary (*.qmt)", "qmt", Kind::eQmt},      {"QMT ascii (*.qmt)", "qmt", Kind::eQmt},
    {"QMT encrypted (*.qmt)", "qmt", Kind::eQmt},   {"QMT 5.0 binary (*.qmt)", "qmt", Kind::eQmt},
    {"QMT 5.0 ascii (*.qmt)", "qmt", Kind::eQmt},   {"QMT 7.0 binary (*.qmt)", "qmt", Kind::eQmt},
    {"QMT 7.0 ascii (*.qmt)", "qmt", Kind::eQmt},   {"QMT 7.0 encrypted (*.qmt)", "qmt", Kind::eQmt},
    {"Collada DAE (*.dae)", "dae", Kind::eCollada}, {"Orvel OBJ (*.obj)", "obj", Kind::eObj},
    {"Meshwright 3DS (*.3ds)", "3ds", Kind::e3ds},  {"Draftel DXF (*.dxf)", "dxf", Kind::eDxf},
};

// The files (below tests/) and where each goes in the test's folder, so
// that the links and texture names of a document find what they name.
const char* const kFixtures[][2] = {
    {"qmtfilesdk/vqmtio/collada/fixtures/forms/image_in_effect.dae", "forms/image_in_effect.dae"},
    {"qmtfilesdk/vqmtio/collada/fixtures/forms/image_in_profile.dae", "forms/image_in_profile.dae"},
    {"qmtfilesdk/vqmtio/collada/fixtures/forms/two_libraries.dae", "forms/two_libraries.dae"},
    {"qmtfilesdk/vqmtio/collada/fixtures/forms/vertex_inputs.dae", "forms/vertex_inputs.dae"},
    {"qmtfilesdk/vqmtio/collada/fixtures/forms/valid_forms.dae", "forms/valid_forms.dae"},
    {"qmtfilesdk/vqmtio/collada/fixtures/forms/linked_scene.dae", "forms/linked_scene.dae"},
    {"qmtfilesdk/vqmtio/collada/fixtures/forms/parts/linked_parts.dae", "forms/parts/linked_parts.dae"},
    {"qmtfilesdk/vqmtio/collada/fixtures/forms/opacity_modes.dae", "forms/opacity_modes.dae"},
    {"qmtfilesdk/vqmtio/collada/fixtures/counts/long_arrays.dae", "counts/long_arrays.dae"},
    {"qmtfilesdk/vqmtio/collada/fixtures/counts/effect_counts.dae", "counts/effect_counts.dae"},
    {"qmtfilesdk/vqmtio/collada/fixtures/counts/primitive_counts.dae", "counts/primitive_counts.dae"},
    {"qmtfilesdk/vqmtio/collada/fixtures/rounded_rig.dae", "rounded_rig.dae"},
    {"qmtfilesdk/vqmtio/collada/fixtures/degenerate_view.dae", "degenerate_view.dae"},
    {"qmtfilesdk/vqmtio/collada/fixtures/repeated_morph.dae", "repeated_morph.dae"},
    {"qmtfilesdk/vqmtio/collada/fixtures/primitives.dae", "primitives.dae"},
    {"qmtfilesdk/vqmtio/collada/fixtures/frames/scoped.dae", "frames/scoped.dae"},
    {"qmtfilesdk/vqmtio/collada/fixtures/frames/linked_cm.dae", "frames/linked_cm.dae"},
    {"qmtfilesdk/vqmtio/collada/fixtures/frames/lib/metre.dae", "frames/lib/metre.dae"},
    {"qmtfilesdk/vqmtio/collada/fixtures/frames/lib/zup.dae", "frames/lib/zup.dae"},
    {"qmtfilesdk/vqmtio/own_materials/red.obj", "red.obj"},
    {"qmtfilesdk/vqmtio/own_materials/red.mtl", "red.mtl"},
    {"qmtfilesdk/vqmtio/own_materials/mixed.obj", "mixed.obj"},
    {"qmtfilesdk/vqmtio/own_materials/mixed.mtl", "mixed.mtl"},
    {"qmtfilesdk/vqmtio/own_materials/blinn.dae", "blinn.dae"},
    {"qmtfilesdk/vqmtio/own_materials/mixed.dae", "mixed.dae"},
    {"qmtfilesdk/vqmtio/own_materials/pair.dae", "pair.dae"},
    {"qmtfilesdk/vqmtio/own_materials/shared.3ds", "shared.3ds"},
    {"interop/fixtures/target_camera.3ds", "target_camera.3ds"},
};

// The images the fixtures name, beside them.
const char* const kPictures[] = {"forms/maps/wood.png", "forms/maps/other.png", "forms/maps/stone.png", "tex.png"};

// The model files read: the fixtures (not the libraries and parts that
// they link), the peers' files, the example scene as the host exports it
// (in versions 6 and 7, which keep textures apart) and a 3DS file of ours
// whose one mesh shows a textured and a plain material.
const char* const kInputs[] = {
    "forms/image_in_effect.dae",
    "forms/image_in_profile.dae",
    "forms/two_libraries.dae",
    "forms/vertex_inputs.dae",
    "forms/valid_forms.dae",
    "forms/linked_scene.dae",
    "forms/opacity_modes.dae",
    "counts/long_arrays.dae",
    "counts/effect_counts.dae",
    "counts/primitive_counts.dae",
    "rounded_rig.dae",
    "degenerate_view.dae",
    "repeated_morph.dae",
    "primitives.dae",
    "frames/scoped.dae",
    "frames/linked_cm.dae",
    "red.obj",
    "mixed.obj",
    "blinn.dae",
    "mixed.dae",
    "pair.dae",
    "shared.3ds",
    "target_camera.3ds",
    "pycollada_skinned.dae",
    "ezdxf_R12.dxf",
    "ezdxf_R2000.dxf",
    "mixed.3ds",
    "example.qmt",
    "example7.qmt",
};

// The warning of the list that holds part; empty when none does.
std::string WarningWith(const std::vector<std::string>& warnings, const std::string& part)
{
    for (const std::string& warning : warnings)
        if (warning.find(part) != std::string::npos)
            return warning;
    return "";
}

// The opacities of the materials, in order.
std::vector<double> Opacities(const Looks& looks)
{
    std::vector<double> opacities;
    for (const Looks::Material& m : looks.materials)
        opacities.push_back(m.opacity);
    std::sort(opacities.begin(), opacities.end());
    return opacities;
}

// The texture files of each textured material, in order.
std::multiset<std::set<std::string>> TextureFiles(const Looks& looks)
{
    std::multiset<std::set<std::string>> files;
    for (const Looks::Material& m : looks.materials)
        if (!m.textures.empty())
            files.insert(m.textures);
    return files;
}

// The texture file names as a 3DS file holds them: a name too long for a
// map becomes the one the writer says, when it says so.
std::multiset<std::set<std::string>> MapNames(const Looks& looks, const std::vector<std::string>& warnings)
{
    std::string said;
    for (const std::string& warning : warnings)
        said += warning + "\n";
    std::multiset<std::set<std::string>> files;
    for (const Looks::Material& m : looks.materials) {
        std::set<std::string> names;
        for (const std::string& file : m.textures) {
            // "Texture name file: "F" is too long." then "Change manually
            // texture name: "Tex0" in material ...".
            const size_t cut = said.find("Texture name file: \"" + file + "\" is too long");
            const size_t at = cut == std::string::npos ? cut : said.find("texture name: \"", cut);
            names.insert(at == std::string::npos ? file : said.substr(at + 15, said.find('"', at + 15) - at - 15));
        }
        if (!names.empty())
            files.insert(names);
    }
    return files;
}

// Whether every value of some lies within tolerance of a value of all;
// the first that does not is a test failure.
::testing::AssertionResult EachNear(const std::vector<double>& some, const std::vector<double>& all, double tolerance)
{
    for (double value : some) {
        const bool near =
            std::any_of(all.begin(), all.end(), [&](double other) { return std::fabs(other - value) <= tolerance; });
        if (!near)
            return ::testing::AssertionFailure() << "the opacity " << value << " has no like";
    }
    return ::testing::AssertionSuccess();
}

class WrittenMaterialsInterop : public PeerFolderTest
{
protected:
    WrittenMaterialsInterop() : PeerFolderTest("/tmp/writtenmaterialsXXXXXX") {}

    void TearDown() override
    {
        VQmtIOSettings::FreeIOSettings();
        PeerFolderTest::TearDown();
    }

    // Puts the bytes in the file of that path below the folder, making the
    // folders on the way.
    void Put(const std::string& to, const std::string& bytes)
    {
        if (to.find('/') != std::string::npos)
            std::system(("mkdir -p '" + folder + "/" + to.substr(0, to.rfind('/')) + "'").c_str());
        std::ofstream(folder + "/" + to, std::ios::binary) << bytes;
    }

    // Runs a peer's Python script with the arguments; a failure is the
    // test's.
    void Peer(const std::string& script, const std::string& arguments)
    {
        int status = 0;
        const std::string log =
            RunCommand("/usr/bin/python3 '" + kTests + "/interop/" + script + "' " + arguments + " 2>&1", status);
        ASSERT_EQ(status, 0) << script << " " << arguments << "\n" << log;
    }

    // What the writer's file of the scene shows when read back, against
    // what the scene shows; the write's warnings must name what changed.
    void ExpectKept(VQmtScene& scene, const Looks& before, const Writer& writer, const std::string& path)
    {
        std::vector<std::string> warnings;
        std::string error;
        const bool written = qmttest::ExportByDescription(manager, &scene, path, writer.description, &error, &warnings);
        std::string said;
        for (const std::string& warning : warnings)
            said += "\n  warning: " + warning;
        if (before.polygons == 0 && (writer.kind == Kind::eObj || writer.kind == Kind::eDxf)) {
            // These formats hold meshes only: a scene without one is refused.
            EXPECT_FALSE(written);
            EXPECT_NE(error.find("the scene holds no mesh"), std::string::npos) << error;
            return;
        }
        ASSERT_TRUE(written) << error << said;
        VQmtScene* back = roadprograms::ReadScene(*manager, path);
        ASSERT_NE(back, nullptr);
        const Looks after = LooksOf(*back);
        // The scene's materials, each once: none copied on the way (a QMT
        // file holds every material of the scene, shown or not).
        if (writer.kind == Kind::eQmt || writer.kind == Kind::eCollada) {
            EXPECT_EQ(back->GetMaterialCount(), scene.GetMaterialCount());
        }
        back->Destroy();
        SCOPED_TRACE("read: " + Describe(before) + "\nback: " + Describe(after) + said);
        EXPECT_EQ(after.triangles, before.triangles);

        if (writer.kind == Kind::eDxf) {
            // Materials become colour numbers: materials of one colour are
            // one, and nothing but the colour is kept.
            const std::string warning = WarningWith(warnings, "written as the colour number");
            EXPECT_EQ(warning.empty(), before.materials.empty()) << "the write says nothing of the materials";
            if (!before.materials.empty()) {
                EXPECT_NE(warning.find("\"" + before.materials.front().name + "\""), std::string::npos);
            }
            EXPECT_LE(after.materials.size(), before.materials.size());
            EXPECT_TRUE(TextureFiles(after).empty()) << "a texture shows that no DXF file holds";
            for (double opacity : Opacities(after))
                EXPECT_EQ(opacity, 1.0);
            return;
        }

        std::multiset<std::set<std::string>> expectedFiles = TextureFiles(before);
        size_t expectedMaterials = before.materials.size();
        // 3DS keeps whole percents of transparency, cut.
        const double tolerance = writer.kind == Kind::e3ds ? 0.01 : 1e-6;
        std::vector<double> opacities = Opacities(before);
        if (writer.kind == Kind::e3ds) {
            expectedFiles = MapNames(before, warnings);
            // A textured material becomes one 3DS material per mesh that
            // shows it: the write says how many, which the count follows.
            const size_t textured = expectedFiles.size();
            const std::string warning = WarningWith(warnings, "3DS material");
            EXPECT_EQ(warning.empty(), textured == 0) << "the write says nothing of the textured materials";
            if (textured > 0 && !warning.empty()) {
                EXPECT_EQ(warning.rfind(std::to_string(textured) + " material", 0), 0u) << warning;
                const size_t as = warning.find(" written as ");
                const size_t made = as == std::string::npos ? 0 : std::strtoul(warning.c_str() + as + 12, nullptr, 10);
                expectedMaterials = expectedMaterials - textured + made;
                // Each made material shows one of the textures and has the
                // opacity of its material; those of a material shown by
                // several meshes are alike.
                EXPECT_EQ(TextureFiles(after).size(), made);
                std::set<std::set<std::string>> distinct(expectedFiles.begin(), expectedFiles.end());
                const std::multiset<std::set<std::string>> shown = TextureFiles(after);
                EXPECT_EQ(std::set<std::set<std::string>>(shown.begin(), shown.end()), distinct);
                EXPECT_EQ(after.materials.size(), expectedMaterials);
                EXPECT_TRUE(EachNear(Opacities(after), opacities, tolerance));
                EXPECT_TRUE(EachNear(opacities, Opacities(after), tolerance));
                return;
            }
        }
        EXPECT_EQ(after.materials.size(), expectedMaterials);
        EXPECT_EQ(TextureFiles(after), expectedFiles);
        const std::vector<double> kept = Opacities(after);
        ASSERT_EQ(kept.size(), opacities.size());
        for (size_t i = 0; i < kept.size(); ++i)
            EXPECT_NEAR(kept[i], opacities[i], tolerance) << "opacity " << i;
    }
};

} // namespace

TEST_F(WrittenMaterialsInterop, EveryWriterKeepsTheMaterialsTexturesOpacityAndFacesOrSaysWhatChanged)
{
    for (const auto& fixture : kFixtures)
        Put(fixture[1], roadprograms::ReadWhole(kTests + "/" + fixture[0]));
    for (const char* picture : kPictures)
        Put(picture, std::string("\x89PNG\r\n\x1a\n", 8));
    Peer("fixtures/pycollada_skinned_scene.py", "'" + folder + "/pycollada_skinned.dae'");
    for (const char* version : {"R12", "R2000"})
        Peer("DxfEzdxfPeer.py", std::string("write ") + version + " '" + folder + "/ezdxf_" + version + ".dxf'");
    std::string log;
    ASSERT_TRUE(ExportExampleScene(folder + "/example.qmt", "QMT binary (*.qmt)", log)) << log;
    ASSERT_TRUE(ExportExampleScene(folder + "/example7.qmt", "QMT 7.0 binary (*.qmt)", log)) << log;
    VQmtScene* mixed = roadprograms::ReadScene(*manager, folder + "/mixed.dae");
    ASSERT_NE(mixed, nullptr);
    ASSERT_TRUE(qmttest::ExportByDescription(manager, mixed, folder + "/mixed.3ds", "Meshwright 3DS (*.3ds)"));
    mixed->Destroy();

    for (const char* input : kInputs) {
        VQmtScene* scene = roadprograms::ReadScene(*manager, folder + "/" + input);
        ASSERT_NE(scene, nullptr) << input;
        const Looks before = LooksOf(*scene);
        for (const Writer& writer : kWriters) {
            SCOPED_TRACE(std::string(input) + " by " + writer.description);
            // A folder of each write's own: the texture copies of one write
            // are not another's.
            const std::string written = folder + "/written/" + input + "/" + std::to_string(&writer - kWriters);
            std::system(("mkdir -p '" + written + "'").c_str());
            ExpectKept(*scene, before, writer, written + "/out." + writer.extension);
        }
        scene->Destroy();
    }
}
