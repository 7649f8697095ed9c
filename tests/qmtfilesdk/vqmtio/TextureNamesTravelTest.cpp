// A written file travels with its textures: every writer that names texture
// files names them so that the file, copied with its textures to another
// folder and opened from a third one, finds them there. The textures are
// named as a host names them, relative to its current folder.

#include "fieldstream/QmtTestFiles.h"
#include "RegistryFiles.h"
#include "TinyBitmap.h"

#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/assets/VQmtVideo.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/VQmtImporter.h"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using qmttest::Exists;
using qmttest::TempDir;
using qmttest::WriteAll;

namespace {

struct TravelCase
{
    const char* description;
    const char* extension;
};

// The writers that name texture files. The DXF and motion writers name none.
const TravelCase kTravellers[] = {
    {"QMT binary (*.qmt)", "qmt"},
    {"QMT ascii (*.qmt)", "qmt"},
    {"QMT encrypted (*.qmt)", "qmt"},
    {"QMT 5.0 binary (*.qmt)", "qmt"},
    {"QMT 5.0 ascii (*.qmt)", "qmt"},
    {"QMT 7.0 binary (*.qmt)", "qmt"},
    {"QMT 7.0 ascii (*.qmt)", "qmt"},
    {"QMT 7.0 encrypted (*.qmt)", "qmt"},
    {"Collada DAE (*.dae)", "dae"},
    {"Orvel OBJ (*.obj)", "obj"},
    {"Meshwright 3DS (*.3ds)", "3ds"},
};

// Changes the current folder for the lifetime of the object.
class CurrentFolder
{
public:
    explicit CurrentFolder(const std::string& folder)
    {
        char saved[PATH_MAX];
        mSaved = getcwd(saved, sizeof(saved)) != nullptr ? saved : "/";
        mChanged = chdir(folder.c_str()) == 0;
    }
    ~CurrentFolder()
    {
        if (chdir(mSaved.c_str()) != 0)
            ADD_FAILURE() << "could not return to " << mSaved;
    }
    bool Changed() const { return mChanged; }

private:
    std::string mSaved;
    bool mChanged = false;
};

// A textured quad: one node, one Phong material, one texture named as given.
VQmtScene* TexturedQuad(VQmtSdkManager* manager, const char* textureName)
{
    VQmtScene* scene = VQmtScene::Create(manager, "Scene");
    VQmtNode* node = VQmtNode::Create(scene, "quad");
    scene->GetRootNode()->AddChild(node);
    VQmtMesh* mesh = VQmtMesh::Create(scene, "");
    node->SetNodeAttribute(mesh);
    mesh->InitControlPoints(4);
    const double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    if (mesh->GetLayer(0) == nullptr)
        mesh->CreateLayer();
    VQmtLayerElementUV* uvs = VQmtLayerElementUV::Create(mesh, "");
    uvs->SetMappingMode(VQmtLayerElement::eByVertice);
    uvs->SetReferenceMode(VQmtLayerElement::eDirect);
    mesh->BeginPolygon(0);
    for (int i = 0; i < 4; ++i) {
        mesh->GetControlPoints()[i] = VQmtVector4(corners[i][0], corners[i][1], 0.0, 1.0);
        uvs->GetDirectArray().Add(VQmtVector2(corners[i][0], corners[i][1]));
        mesh->AddPolygon(i);
    }
    mesh->EndPolygon();
    mesh->GetLayer(0)->SetUVs(uvs);
    mesh->InitMaterialIndices(VQmtLayerElement::eAllSame);
    mesh->AM(VQmtSurfacePhong::Create(scene, "paint"), 0, node);
    VQmtTexture* texture = VQmtTexture::Create(scene, "checker");
    texture->SetFileName(textureName);
    mesh->InitTextureIndices(VQmtLayerElement::eAllSame, VQmtLayerElement::eDiffuseTextures);
    if (mesh->AT(texture, 0, VQmtLayerElement::eDiffuseTextures) >= 0)
        mesh->GetLayer(0)->GetTextures(VQmtLayerElement::eDiffuseTextures)->GetIndexArray().Add(0);
    return scene;
}

class TextureNamesTravel : public ::testing::TestWithParam<TravelCase>
{
protected:
    void SetUp() override
    {
        manager = VQmtSdkManager::Create();
        registry = manager->GetIOPluginRegistry();
        ASSERT_NE(registry, nullptr);
    }
    void TearDown() override
    {
        VQmtIOSettings::FreeIOSettings();
        manager->Destroy();
    }

    bool Export(VQmtScene* scene, const std::string& path, std::string& error)
    {
        return qmttest::ExportByDescription(manager, scene, path, GetParam().description, &error);
    }

    VQmtScene* Import(const std::string& path) { return qmttest::ImportAnyFile(manager, path); }

    VQmtSdkManager* manager = nullptr;
    VQmtIOPluginRegistry* registry = nullptr;
};

std::string CaseName(const ::testing::TestParamInfo<TravelCase>& info)
{
    return qmttest::WriterCaseName(info.param.description);
}

} // namespace

// The host works in its folder with the texture in textures/ and writes
// into out/; the whole tree is then moved elsewhere and the file read from a
// third folder.
TEST_P(TextureNamesTravel, TexturesAreFoundAfterTheFileMovesWithThem)
{
    TempDir host;
    TempDir moved;
    TempDir elsewhere;
    const std::string extension = GetParam().extension;
    ASSERT_EQ(mkdir(host.File("textures").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(host.File("out").c_str(), 0755), 0);
    WriteAll(host.File("textures/checker.bmp"), qmttest::TinyBitmap());
    {
        CurrentFolder inHost(host.Path());
        ASSERT_TRUE(inHost.Changed());
        VQmtScene* scene = TexturedQuad(manager, "textures/checker.bmp");
        std::string error;
        const bool written = Export(scene, "out/scene." + extension, error);
        scene->Destroy();
        ASSERT_TRUE(written) << error;
    }

    namespace fs = std::filesystem;
    fs::copy(host.Path(), moved.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    for (const fs::directory_entry& entry : fs::directory_iterator(host.Path()))
        fs::remove_all(entry.path());

    CurrentFolder inElsewhere(elsewhere.Path());
    ASSERT_TRUE(inElsewhere.Changed());
    VQmtScene* back = Import(moved.File("out/scene." + extension));
    ASSERT_NE(back, nullptr);
    EXPECT_GE(back->GetTextureCount(), 1);
    for (int i = 0; i < back->GetTextureCount(); ++i) {
        const VQmtTexture* texture = back->GetTexture(i);
        const std::string name = texture->GetFileName();
        const bool inMoved = name.compare(0, moved.Path().size() + 1, moved.Path() + "/") == 0;
        EXPECT_TRUE(inMoved && Exists(name))
            << "the texture is named " << name << " (relative " << texture->GetRelativeFileName() << ")";
    }
    back->Destroy();
}



// The scene files, which carry a relative name beside the full one.
class RelativeNamesReadBack : public TextureNamesTravel
{
};

const TravelCase kSceneFiles[] = {
    {"QMT binary (*.qmt)", "qmt"},     {"QMT ascii (*.qmt)", "qmt"},     {"QMT encrypted (*.qmt)", "qmt"},
    {"QMT 7.0 binary (*.qmt)", "qmt"}, {"QMT 7.0 ascii (*.qmt)", "qmt"}, {"QMT 7.0 encrypted (*.qmt)", "qmt"},
};

// A texture and its video named "skin.png" relative to the written file
// (the file lies beside it, not in the current folder) keep that relative
// name through a write and a read, and name the file beside the scene.
TEST_P(RelativeNamesReadBack, ANameRelativeToTheWrittenFileReadsBackAsWritten)
{
    TempDir dir;
    ASSERT_EQ(mkdir(dir.File("media").c_str(), 0755), 0);
    WriteAll(dir.File("skin.png"), qmttest::TinyBitmap());
    CurrentFolder inMedia(dir.File("media"));
    ASSERT_TRUE(inMedia.Changed());
    VQmtScene* scene = TexturedQuad(manager, "skin.png");
    VQmtTexture* texture = scene->GetTexture(0);
    texture->SetRelativeFileName("skin.png");
    VQmtVideo* video = VQmtVideo::Create(scene, "skin");
    texture->GetRootProperty().ConnectSrcObject(video);
    video->SetFileName("skin.png");
    video->SetRelativeFileName("skin.png");
    std::string error;
    const bool written = Export(scene, dir.File("scene.qmt"), error);
    scene->Destroy();
    ASSERT_TRUE(written) << error;

    VQmtScene* back = Import(dir.File("scene.qmt"));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->GetTextureCount(), 1);
    EXPECT_STREQ(back->GetTexture(0)->GetRelativeFileName(), "skin.png");
    EXPECT_EQ(std::string(back->GetTexture(0)->GetFileName()), dir.File("skin.png"));
    ASSERT_GE(back->GetVideoCount(), 1);
    for (int i = 0; i < back->GetVideoCount(); ++i) {
        EXPECT_STREQ(back->GetVideo(i)->GetRelativeFileName(), "skin.png");
        EXPECT_EQ(std::string(back->GetVideo(i)->GetFileName().Buffer()), dir.File("skin.png"));
    }
    back->Destroy();
}

INSTANTIATE_TEST_SUITE_P(EveryWriterOfTextureNames, TextureNamesTravel, ::testing::ValuesIn(kTravellers), CaseName);
INSTANTIATE_TEST_SUITE_P(SceneFiles, RelativeNamesReadBack, ::testing::ValuesIn(kSceneFiles), CaseName);
