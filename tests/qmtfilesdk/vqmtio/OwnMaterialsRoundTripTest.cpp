// A scene read from another program's file and written as a QMT file reads
// back with its own materials, once each: the file's material carries its
// texture, no second material of the same name stands beside it, and a
// QMT to QMT round trip keeps the scene as it was. Every QMT form is tried,
// from OBJ, Collada and 3DS inputs.

#include "fieldstream/QmtTestFiles.h"
#include "RegistryFiles.h"
#include "SceneComparison.h"

#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/VQmtIOSettings.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>
#include <string>

using qmttest::TempDir;
using qmttest::WriteAll;

namespace {

const char* const kQmtForms[] = {
    "QMT binary (*.qmt)",     "QMT ascii (*.qmt)",     "QMT encrypted (*.qmt)",
    "QMT 7.0 binary (*.qmt)", "QMT 7.0 ascii (*.qmt)", "QMT 7.0 encrypted (*.qmt)",
};

// Every QMT form: version 6 (the default), 5 and 7.
const char* const kEveryQmtForm[] = {
    "QMT binary (*.qmt)",     "QMT ascii (*.qmt)",     "QMT encrypted (*.qmt)",     "QMT 5.0 binary (*.qmt)",
    "QMT 5.0 ascii (*.qmt)",  "QMT 7.0 binary (*.qmt)", "QMT 7.0 ascii (*.qmt)", "QMT 7.0 encrypted (*.qmt)",
};

// The inputs, in own_materials/ beside this test (they name the texture
// tex.png beside them) and the 3DS box of the 3DS seeds.
const std::string kFixtures = std::string(QMT_TEST_DATA_DIR) + "/";

struct MaterialInput
{
    const char* name;
    const char* file; // copied into the test's folder
    const char* texturedOn; // the material that carries the texture; null: none does
};

const MaterialInput kMaterialInputs[] = {
    {"obj", "red.obj", "red"},
    {"collada", "blinn.dae", "skin"},
    // An untextured 3DS box: its mesh holds texture elements that name no
    // texture.
    {"3ds", "box.3ds", nullptr},
};

// Each node's name with the names of the materials it binds, in order.
std::map<std::string, std::vector<std::string>> Bindings(VQmtScene& scene)
{
    std::map<std::string, std::vector<std::string>> bindings;
    for (int n = 0; n < scene.GetNodeCount(); ++n) {
        VQmtNode* node = scene.GetNode(n);
        std::vector<std::string>& names = bindings[node->GetName()];
        for (int m = 0; m < node->GetMaterialCount(); ++m)
            names.push_back(node->GetMaterial(m) != nullptr ? node->GetMaterial(m)->GetName() : "<null>");
    }
    return bindings;
}

// The items of the nodes' material elements that are none of the node's
// materials (a material destroyed while an element still named it), or
// that name one of them a second time (the writers take the element's
// list as the node's).
int ForeignMaterialItems(VQmtScene& scene)
{
    int foreign = 0;
    for (int n = 0; n < scene.GetNodeCount(); ++n) {
        VQmtNode* node = scene.GetNode(n);
        VQmtGeometry* geometry = node->GetGeometry();
        std::set<const VQmtSurfaceMaterial*> own;
        for (int m = 0; m < node->GetMaterialCount(); ++m)
            own.insert(node->GetMaterial(m));
        for (int l = 0; geometry != nullptr && l < geometry->GetLayerCount(); ++l) {
            VQmtLayer* layer = geometry->GetLayer(l);
            VQmtLayerElementMaterial* element = layer != nullptr ? layer->GetMaterials() : nullptr;
            std::set<const VQmtSurfaceMaterial*> met;
            for (int i = 0; element != nullptr && i < element->GetDirectArray().GetCount(); ++i) {
                const VQmtSurfaceMaterial* item = element->GetDirectArray().GetAt(i);
                foreign += own.count(item) == 0 || !met.insert(item).second ? 1 : 0;
            }
        }
    }
    return foreign;
}

std::string MaterialList(VQmtScene& scene)
{
    std::string list;
    for (int i = 0; i < scene.GetMaterialCount(); ++i)
        list += std::string(list.empty() ? "" : ", ") + scene.GetMaterial(i)->GetName();
    return list;
}

// What each polygon of a mesh node shows: its material's name and the file
// of its diffuse texture (on the material's channel, else in the layer's
// diffuse texture element); one line a node, the nodes' lines sorted, so
// that nodes renamed on the way compare by what they show.
std::multiset<std::string> PolygonLooks(VQmtScene& scene)
{
    std::multiset<std::string> looks;
    for (int n = 0; n < scene.GetNodeCount(); ++n) {
        VQmtNode* node = scene.GetNode(n);
        VQmtMesh* mesh = dynamic_cast<VQmtMesh*>(node->GetGeometry());
        if (mesh == nullptr || mesh->GetLayer(0) == nullptr)
            continue;
        std::string line;
        for (const qmttest::PolygonShading& polygon : qmttest::ShadingOfPolygons(*node)) {
            const char* file = polygon.mTexture != nullptr ? polygon.mTexture->GetFileName() : nullptr;
            line += std::string(line.empty() ? "" : " | ") +
                    (polygon.mMaterial != nullptr ? polygon.mMaterial->GetName() : "<none>") +
                    (file != nullptr && *file != '\0' ? std::string(" on ") + file : std::string());
        }
        looks.insert(line);
    }
    return looks;
}

class OwnMaterialsRoundTrip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager = VQmtSdkManager::Create();
        for (const char* name : {"own_materials/red.obj", "own_materials/red.mtl", "own_materials/blinn.dae",
                                 "own_materials/pair.obj", "own_materials/pair.dae", "own_materials/uv.obj",
                                 "own_materials/uv.dae", "own_materials/shared.3ds", "own_materials/mixed.obj",
                                 "own_materials/mixed.mtl", "own_materials/mixed.dae", "own_materials/alike.obj",
                                 "own_materials/alike.mtl", "3ds/seeds/box.3ds"}) {
            const std::string path = name;
            WriteAll(folder.File(path.substr(path.rfind('/') + 1)), qmttest::ReadAll(kFixtures + path));
        }
        WriteAll(folder.File("tex.png"), std::string("\x89PNG\r\n\x1a\n", 8));
    }
    void TearDown() override
    {
        VQmtIOSettings::FreeIOSettings();
        manager->Destroy();
    }

    bool Export(VQmtScene* scene, const std::string& path, const char* description)
    {
        return qmttest::ExportByDescription(manager, scene, path, description);
    }

    VQmtScene* Import(const std::string& path) { return qmttest::ImportAnyFile(manager, path); }

    // The scene of the input file written to path in the QMT form and read
    // back; null (a test failure) when a step failed.
    VQmtScene* ThroughQmt(const std::string& input, const std::string& path, const char* form)
    {
        VQmtScene* original = Import(input);
        EXPECT_NE(original, nullptr);
        const bool written = original != nullptr && Export(original, path, form);
        if (original != nullptr)
            original->Destroy();
        EXPECT_TRUE(written);
        return written ? Import(path) : nullptr;
    }

    // The scene read from the file holds that many materials, and so does
    // the scene read back from every QMT form, with no material element
    // naming one that is not its node's, and with the same signature.
    template <class Signature>
    void ExpectEveryFormKeeps(const char* file, int materials, Signature signature)
    {
        VQmtScene* original = Import(folder.File(file));
        ASSERT_NE(original, nullptr) << file;
        EXPECT_EQ(original->GetMaterialCount(), materials) << file << ": " << MaterialList(*original);
        const auto kept = signature(*original);
        original->Destroy();
        for (const char* form : kEveryQmtForm) {
            SCOPED_TRACE(std::string(file) + " through " + form);
            VQmtScene* back = ThroughQmt(folder.File(file), folder.File("back.qmt"), form);
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->GetMaterialCount(), materials) << MaterialList(*back);
            EXPECT_EQ(signature(*back), kept);
            EXPECT_EQ(ForeignMaterialItems(*back), 0);
            back->Destroy();
        }
    }

    // Every material name, each once; fails the test on a name met twice.
    static std::set<std::string> MaterialNames(VQmtScene& scene)
    {
        std::set<std::string> names;
        for (int i = 0; i < scene.GetMaterialCount(); ++i) {
            const std::string name = scene.GetMaterial(i)->GetName();
            EXPECT_TRUE(names.insert(name).second) << "two materials named " << name;
        }
        return names;
    }

    // The material of that name that a node shows, with the texture on its
    // diffuse channel; null when no node shows it.
    static VQmtSurfaceMaterial* Shown(VQmtScene& scene, const std::string& name)
    {
        for (int n = 0; n < scene.GetNodeCount(); ++n) {
            VQmtNode* node = scene.GetNode(n);
            for (int m = 0; m < node->GetMaterialCount(); ++m)
                if (name == node->GetMaterial(m)->GetName())
                    return node->GetMaterial(m);
        }
        return nullptr;
    }

    // The file of the diffuse texture that the polygons of a material show:
    // on the material's channel (version 6 reads textures onto materials),
    // else in the diffuse texture element of a mesh that shows the material
    // (version 7 reads them as the mesh's layers hold them).
    static std::string DiffuseFile(VQmtScene& scene, VQmtSurfaceMaterial& material)
    {
        VQmtProperty diffuse = material.FindProperty("DiffuseColor", true);
        VQmtTexture* texture =
            diffuse.IsValid() ? dynamic_cast<VQmtTexture*>(diffuse.GetSrcObject(VQmtTexture::ClassId, 0)) : nullptr;
        for (int n = 0; n < scene.GetNodeCount() && texture == nullptr; ++n) {
            VQmtNode* node = scene.GetNode(n);
            VQmtGeometry* geometry = node->GetGeometry();
            VQmtLayer* layer = geometry != nullptr ? geometry->GetLayer(0) : nullptr;
            VQmtLayerElementTexture* element =
                layer != nullptr ? layer->GetTextures(VQmtLayerElement::eDiffuseTextures) : nullptr;
            if (element == nullptr || node->GetMaterialCount() != 1 || node->GetMaterial(0) != &material)
                continue;
            for (int i = 0; i < element->GetDirectArray().GetCount() && texture == nullptr; ++i)
                texture = element->GetDirectArray().GetAt(i);
        }
        return texture != nullptr && texture->GetFileName() != nullptr ? texture->GetFileName() : "";
    }

    TempDir folder;
    VQmtSdkManager* manager = nullptr;
};

} // namespace

TEST_F(OwnMaterialsRoundTrip, EveryQmtFormKeepsTheFilesMaterialsOnceWithTheirTextures)
{
    for (const MaterialInput& input : kMaterialInputs) {
        VQmtScene* original = Import(folder.File(input.file));
        ASSERT_NE(original, nullptr) << input.name;
        const std::set<std::string> names = MaterialNames(*original);
        original->Destroy();
        ASSERT_FALSE(names.empty()) << input.name;

        for (const char* form : kQmtForms) {
            SCOPED_TRACE(std::string(input.name) + " through " + form);
            const std::string path = folder.File(std::string(input.name) + ".qmt");
            VQmtScene* once = ThroughQmt(folder.File(input.file), path, form);
            ASSERT_NE(once, nullptr);
            EXPECT_EQ(names, MaterialNames(*once));
            if (input.texturedOn != nullptr) {
                VQmtSurfaceMaterial* material = Shown(*once, input.texturedOn);
                ASSERT_NE(material, nullptr);
                EXPECT_EQ(folder.File("tex.png"), DiffuseFile(*once, *material));
            }

            // Written again over the same file and read: the same scene.
            ASSERT_TRUE(Export(once, path, form));
            VQmtScene* twice = Import(path);
            ASSERT_NE(twice, nullptr);
            EXPECT_EQ(qmttest::CompareScenes(*once, *twice), "");
            once->Destroy();
            twice->Destroy();
        }
    }
}


// Every QMT form reads back with the materials the scene held, as many and
// bound by the same nodes: a mesh with texture coordinates and no material
// gets none, and a textured material bound by two nodes stays one
// material. From each reader's file: OBJ, Collada and 3DS (shared.3ds holds
// the two triangles of pair.obj, both of the one material "1.Mat0Tex0" with
// the texture tex.png; the 3DS file of uv.obj is written here).
TEST_F(OwnMaterialsRoundTrip, EveryQmtFormKeepsTheMaterialsByCountAndBinding)
{
    VQmtScene* scene = Import(folder.File("uv.obj"));
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(Export(scene, folder.File("uv.3ds"), "Meshwright 3DS (*.3ds)"));
    scene->Destroy();
    struct Input
    {
        const char* file;
        int materials; // in the scene read from the file
    };
    const Input inputs[] = {
        {"pair.obj", 1}, {"pair.dae", 1}, {"shared.3ds", 1}, {"uv.obj", 0}, {"uv.dae", 0}, {"uv.3ds", 0},
        // Two materials alike but for their names stay two.
        {"alike.obj", 2},
    };
    for (const Input& input : inputs)
        ExpectEveryFormKeeps(input.file, input.materials, Bindings);
}

// A material shown textured on some polygons and plain on others, by
// nodes of their own or by nodes that instance one node, reads back from
// every QMT form as the scene held it: as many materials, each polygon
// with its material and texture.
TEST_F(OwnMaterialsRoundTrip, EveryQmtFormKeepsMaterialsShownTexturedAndPlainByInstancedNodes)
{
    struct Input
    {
        const char* file;
        int materials;
        int meshes;
    };
    // mixed.obj: node a shows t (textured) and p, node b p alone;
    // mixed.dae: two nodes instance one node showing tex (textured) and
    // plain, a third shows plain alone; pair.dae: two nodes show one mesh of
    // one textured material.
    const Input inputs[] = {{"mixed.obj", 2, 2}, {"mixed.dae", 2, 3}, {"pair.dae", 1, 2}};
    for (const Input& input : inputs) {
        ExpectEveryFormKeeps(input.file, input.materials, [&input](VQmtScene& scene) {
            const std::multiset<std::string> looks = PolygonLooks(scene);
            EXPECT_EQ(looks.size(), static_cast<size_t>(input.meshes)) << input.file;
            return looks;
        });
    }
}
