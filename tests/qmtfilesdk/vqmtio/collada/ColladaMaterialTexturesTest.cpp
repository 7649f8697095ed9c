// Textures connected to a material's channels (as a version-6 file is
// read) rather than held by the mesh's layers: the writer follows each
// connection, directly or through a layered texture, to an image and a
// texture in the channel's parameter of the material's effect, read through
// the texture coordinates of the UV set the texture names.

#include "ColladaFixture.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/shading/VQmtLayeredTexture.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/collada/VQmtWriterCollada.h"

#include <fstream>
#include <sstream>

namespace {

class ColladaMaterialTextures : public ColladaFixture
{
protected:
    // A quad with two UV sets, "base" on layer 0 and "detail" on layer 1,
    // and one phong material.
    VQmtSurfacePhong* BuildQuad()
    {
        VQmtNode* node = VQmtNode::Create(scene, "quad");
        scene->GetRootNode()->AddChild(node);
        VQmtMesh* mesh = VQmtMesh::Create(scene, "");
        node->SetNodeAttribute(mesh);
        mesh->InitControlPoints(4);
        for (int i = 0; i < 4; ++i)
            mesh->GetControlPoints()[i] = VQmtVector4(i % 2, i / 2, 0.0, 1.0);
        while (mesh->GetLayerCount() < 2)
            mesh->CreateLayer();
        for (int l = 0; l < 2; ++l) {
            VQmtLayerElementUV* uvs = VQmtLayerElementUV::Create(mesh, l == 0 ? "base" : "detail");
            uvs->SetMappingMode(VQmtLayerElement::eByVertice);
            uvs->SetReferenceMode(VQmtLayerElement::eDirect);
            for (int i = 0; i < 4; ++i)
                uvs->GetDirectArray().Add(VQmtVector2(i % 2 * (l + 1), i / 2));
            mesh->GetLayer(l)->SetUVs(uvs);
        }
        mesh->BeginPolygon(-1);
        for (int corner : {0, 1, 3, 2})
            mesh->AddPolygon(corner);
        mesh->EndPolygon();
        mesh->InitMaterialIndices(VQmtLayerElement::eAllSame);
        VQmtSurfacePhong* material = VQmtSurfacePhong::Create(scene, "paint");
        mesh->AM(material, 0, node);
        return material;
    }

    VQmtTexture* Texture(const char* name, const char* file, const char* uvSet = "")
    {
        VQmtTexture* texture = VQmtTexture::Create(scene, name);
        if (*file != '\0')
            texture->SetFileName(file);
        texture->UVSet.Set(VString(uvSet));
        return texture;
    }

    // Writes the scene; the file's text, the writer's messages in messages.
    std::string Write()
    {
        const std::string path = folder + "/textures.dae";
        VQmtWriterCollada writer(*manager);
        EXPECT_TRUE(writer.FileCreate(path.c_str()));
        VQmtStreamOptions* options = writer.GetWriteOptions();
        EXPECT_TRUE(writer.Write(scene, options)) << writer.GetLastErrorString();
        VString text;
        writer.GetMessage(text);
        messages = static_cast<const char*>(text);
        options->Destroy();
        writer.FileClose();
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // The text of one parameter element of the material's effect.
    static std::string Parameter(const std::string& text, const std::string& name)
    {
        const size_t begin = text.find("<" + name + ">");
        const size_t end = text.find("</" + name + ">", begin);
        return begin == std::string::npos || end == std::string::npos ? std::string() : text.substr(begin, end - begin);
    }
};

} // namespace

TEST_F(ColladaMaterialTextures, TexturesOnTheMaterialsChannelsAreWritten)
{
    VQmtSurfacePhong* material = BuildQuad();
    // Diffuse: a texture of the second UV set. Specular: a layered texture
    // of two, of which the channel holds the first. Transparent: the
    // placeholder without a file, which is no texture.
    material->FindProperty("DiffuseColor").ConnectSrcObject(Texture("wood", "/textures/wood.png", "detail"));
    VQmtLayeredTexture* layered = VQmtLayeredTexture::Create(scene, "coat");
    layered->GetRootProperty().ConnectSrcObject(Texture("gloss", "/textures/gloss.png"));
    layered->GetRootProperty().ConnectSrcObject(Texture("dust", "/textures/dust.png"));
    material->FindProperty("SpecularColor").ConnectSrcObject(layered);
    material->FindProperty("TransparentColor").ConnectSrcObject(Texture("_empty_", ""));

    const std::string text = Write();
    EXPECT_NE(text.find("<init_from>file:///textures/wood.png</init_from>"), std::string::npos) << text;
    EXPECT_NE(Parameter(text, "diffuse").find("<texture texture=\"wood-image-sampler\" texcoord=\"CHANNEL1\">"),
              std::string::npos)
        << text;
    EXPECT_NE(Parameter(text, "specular").find("<texture texture=\"gloss-image-sampler\" texcoord=\"CHANNEL0\">"),
              std::string::npos)
        << text;
    EXPECT_NE(messages.find("Texture dust of layer 0 is left out: channel specular of material paint holds a "
                            "texture already."),
              std::string::npos)
        << messages;
    EXPECT_EQ(Parameter(text, "transparent").find("<texture"), std::string::npos) << text;
    EXPECT_EQ(text.find("_empty_"), std::string::npos) << text;
    // Both UV sets are bound for the material.
    EXPECT_NE(text.find("<bind_vertex_input semantic=\"CHANNEL1\" input_semantic=\"TEXCOORD\" input_set=\"1\"/>"),
              std::string::npos)
        << text;

    // Read back, the diffuse texture names its file.
    const VQmtScene* written = scene;
    scene = VQmtScene::Create(manager, "Scene");
    ASSERT_TRUE(Read(folder + "/textures.dae")) << error;
    bool found = false;
    for (int i = 0; i < scene->GetTextureCount(); ++i)
        found = found || std::string(scene->GetTexture(i)->GetFileName()) == "/textures/wood.png";
    EXPECT_TRUE(found);
    scene->Destroy();
    scene = const_cast<VQmtScene*>(written);
}
