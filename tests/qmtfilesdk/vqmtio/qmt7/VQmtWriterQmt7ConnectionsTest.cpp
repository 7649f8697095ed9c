// The writer keeps materials, textures and media as connections in the
// file; the caller's scene is changed for the write only.
#include "Qmt7Fixture.h"

#include "scene/attributes/VQmtLight.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/VQmtStreamOptionsQmtWriter.h"

#include <csignal>
#include <sys/resource.h>

namespace {

class WriterQmt7ConnectionsTest : public Qmt7Fixture
{
protected:
    // A triangle with one layer.
    VQmtMesh* Triangle(const char* name)
    {
        VQmtMesh* mesh = VQmtMesh::Create(scene, name);
        mesh->InitControlPoints(3);
        VQmtVector4 points[] = {VQmtVector4(0, 0, 0), VQmtVector4(1, 0, 0), VQmtVector4(0, 1, 0)};
        for (int i = 0; i < 3; ++i)
            mesh->SetControlPointAt(points[i], i);
        mesh->BeginPolygon();
        for (int i = 0; i < 3; ++i)
            mesh->AddPolygon(i);
        mesh->EndPolygon();
        mesh->CreateLayer();
        return mesh;
    }

    // "Body" shows a triangle whose layer holds its material and its
    // diffuse texture directly (no connection to the node); "Spare" is a
    // triangle no node shows, with a material element of its own; "Lamp"
    // is a light with a gobo file. The write connects the material and the
    // texture to "Body" and gives the texture and the gobo their videos.
    void BuildScene()
    {
        VQmtMesh* mesh = Triangle("body");
        phong = VQmtSurfacePhong::Create(scene, "Paint");
        VQmtLayerElementMaterial* materials = VQmtLayerElementMaterial::Create(mesh, "materials");
        materials->SetMappingMode(VQmtLayerElement::eAllSame);
        materials->SetReferenceMode(VQmtLayerElement::eDirect);
        materials->GetDirectArray().Add(phong);
        mesh->GetLayer(0)->SetMaterials(materials);
        texture = VQmtTexture::Create(scene, "Grain");
        texture->SetFileName("/maps/grain.png");
        VQmtLayerElementTexture* textures = VQmtLayerElementTexture::Create(mesh, "textures");
        textures->SetMappingMode(VQmtLayerElement::eAllSame);
        textures->SetReferenceMode(VQmtLayerElement::eDirect);
        textures->GetDirectArray().Add(texture);
        mesh->GetLayer(0)->SetTextures(VQmtLayerElement::eDiffuseTextures, textures);
        body = AddNode("Body");
        body->SetNodeAttribute(mesh);

        VQmtMesh* spare = Triangle("spare");
        VQmtLayerElementMaterial* spareMaterials = VQmtLayerElementMaterial::Create(spare, "materials");
        spareMaterials->SetMappingMode(VQmtLayerElement::eAllSame);
        spareMaterials->SetReferenceMode(VQmtLayerElement::eIndexToDirect);
        spareMaterials->GetDirectArray().Add(phong);
        spareMaterials->GetIndexArray().Add(0);
        spare->GetLayer(0)->SetMaterials(spareMaterials);

        VQmtLight* light = VQmtLight::Create(scene, "Lamp");
        const VString gobo("/maps/gobo.png");
        light->FindProperty("FileName").Set(&gobo, eQmtString);
        AddNode("Lamp")->SetNodeAttribute(light);
    }

    // The "C" records of the file whose destination is the object recorded
    // under that name.
    static int ConnectionsInto(const std::string& path, const char* name)
    {
        std::string id;
        for (const auto& record : Records(path, "Objects", "Model")) {
            if (record.size() > 1 && record[1] == std::string("Model::") + name)
                id = record[0];
        }
        int count = 0;
        for (const auto& record : Records(path, "Connections", "C")) {
            if (!id.empty() && record.size() == 3 && record[0] == "OO" && record[2] == id)
                ++count;
        }
        return count;
    }

    VQmtSurfacePhong* phong = nullptr;
    VQmtTexture* texture = nullptr;
    VQmtNode* body = nullptr;
};

TEST_F(WriterQmt7ConnectionsTest, MaterialsTexturesAndVideosAreConnectedForTheWriteOnly)
{
    BuildScene();
    const std::vector<std::string> before = qmttest::DescribeScene(*scene);
    const std::string path = Path("connected.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt7::eASCII)) << lastError;
    // The mesh, the material and the texture reach "Body" in the file.
    EXPECT_EQ(ConnectionsInto(path, "Body"), 3);
    EXPECT_EQ(qmttest::CompareDescriptions(before, qmttest::DescribeScene(*scene)), "");
    EXPECT_EQ(body->GetRootProperty().GetSrcObjectCount(VQmtSurfaceMaterial::ClassId), 0);
    EXPECT_EQ(texture->GetRootProperty().GetSrcObjectCount(), 0);
}

TEST_F(WriterQmt7ConnectionsTest, AFailedWriteLeavesTheSceneAsItWas)
{
    BuildScene();
    const std::vector<std::string> before = qmttest::DescribeScene(*scene);
    const std::string path = Path("failed.qmt");
    VQmtWriterQmt7 writer(*manager, nullptr, VQmtWriterQmt7::eASCII);
    ASSERT_TRUE(writer.FileCreate(path.c_str()));
    VQmtStreamOptions* options = writer.GetWriteOptions();
    // The file cannot grow past a few bytes: the header goes out, the
    // sections after it fail.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit small{600, limit.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = writer.Write(scene, options);
    const int error = writer.GetLastErrorID();
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previous);
    options->Destroy();
    writer.FileClose();
    EXPECT_FALSE(written);
    EXPECT_GE(error, 0);
    EXPECT_EQ(qmttest::CompareDescriptions(before, qmttest::DescribeScene(*scene)), "");
}

} // namespace
