// Maps that exporters put in techniques of their own profiles, beside the
// common profile's parameters: a bump or normal map is read as the
// material's, on the mesh's layer of its coordinates; any other map is
// named once in a warning, as standard parameters that are not read are.

#include "ColladaFixture.h"

#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/shading/VQmtTexture.h"

#include <string>

namespace {

// A triangle whose material's effect holds the extra technique text in
// the place given: "technique" (inside the common technique), "profile"
// (inside profile_COMMON) or "effect".
std::string ExtraMapsDocument(const std::string& extra, const std::string& place = "technique")
{
    const std::string wrapped = "<extra>" + extra + "</extra>";
    return R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
  <asset><unit meter="1"/><up_axis>Y_UP</up_axis></asset>
  <library_images>
    <image id="base"><init_from>base.png</init_from></image>
    <image id="relief"><init_from>relief.png</init_from></image>
    <image id="shine"><init_from>shine.png</init_from></image>
  </library_images>
  <library_effects>
    <effect id="fx">
      <profile_COMMON>
        <technique sid="common">
          <phong><diffuse><texture texture="base" texcoord="TEX0"/></diffuse></phong>
          )" + (place == "technique" ? wrapped : "") +
           R"(
        </technique>
        )" + (place == "profile" ? wrapped : "") +
           R"(
      </profile_COMMON>
      )" + (place == "effect" ? wrapped : "") +
           R"(
    </effect>
  </library_effects>
  <library_materials><material id="paint" name="paint"><instance_effect url="#fx"/></material></library_materials>
  <library_geometries>
    <geometry id="g">
      <mesh>
        <source id="p">
          <float_array id="pa" count="9">0 0 0 1 0 0 1 1 0</float_array>
          <technique_common><accessor source="#pa" count="3" stride="3"><param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/></accessor></technique_common>
        </source>
        <source id="t">
          <float_array id="ta" count="6">0 0 1 0 1 1</float_array>
          <technique_common><accessor source="#ta" count="3" stride="2"><param name="S" type="float"/><param name="T" type="float"/></accessor></technique_common>
        </source>
        <vertices id="v"><input semantic="POSITION" source="#p"/></vertices>
        <triangles count="1" material="m"><input semantic="VERTEX" source="#v" offset="0"/><input semantic="TEXCOORD" source="#t" offset="0" set="0"/><p>0 1 2</p></triangles>
      </mesh>
    </geometry>
  </library_geometries>
  <library_visual_scenes>
    <visual_scene id="s">
      <node id="tri" name="tri">
        <instance_geometry url="#g"><bind_material><technique_common><instance_material symbol="m" target="#paint"><bind_vertex_input semantic="TEX0" input_semantic="TEXCOORD" input_set="0"/></instance_material></technique_common></bind_material></instance_geometry>
      </node>
    </visual_scene>
  </library_visual_scenes>
  <scene><instance_visual_scene url="#s"/></scene>
</COLLADA>
)";
}

// The file of the texture of a channel on the triangle's first layer;
// empty when the layer holds none.
std::string LayerTexture(VQmtNode* node, VQmtLayerElement::ELayerElementType type)
{
    VQmtMesh* mesh = node != nullptr ? node->GetMesh() : nullptr;
    VQmtLayer* layer = mesh != nullptr ? mesh->GetLayer(0) : nullptr;
    VQmtLayerElementTexture* textures = layer != nullptr ? layer->GetTextures(type) : nullptr;
    if (textures == nullptr || textures->GetDirectArray().GetCount() == 0)
        return std::string();
    VQmtTexture* texture = textures->GetDirectArray().GetAt(0);
    const char* file = texture != nullptr ? texture->GetRelativeFileName() : nullptr;
    return file != nullptr ? file : "";
}

} // namespace

TEST_F(ColladaFixture, BumpAndNormalMapsOfExtraTechniquesAreTheMaterialsAndOtherMapsAreNamedOnce)
{
    struct Case
    {
        const char* name;
        std::string extra;
        const char* place;
        const char* bump;   // the bump map's file; empty: none
        const char* normal; // the normal map's file
        const char* said;   // a warning the read gives; null: none of extra maps
    };
    const std::string bump = R"(<bump><texture texture="relief" texcoord="TEX0"/></bump>)";
    const Case cases[] = {
        {"bump in the technique", R"(<technique profile="EXPORTER">)" + bump + "</technique>", "technique",
         "relief.png", "", nullptr},
        {"bump in the profile", R"(<technique profile="EXPORTER">)" + bump + "</technique>", "profile",
         "relief.png", "", nullptr},
        {"bump in the effect", R"(<technique profile="EXPORTER">)" + bump + "</technique>", "effect", "relief.png",
         "", nullptr},
        {"a bump of normal map kind",
         R"(<technique profile="EXPORTER"><bump bumptype="NORMALMAP"><texture texture="relief" texcoord="TEX0"/></bump></technique>)",
         "technique", "", "relief.png", nullptr},
        {"a normal map",
         R"(<technique profile="EXPORTER"><normalMap><texture texture="relief" texcoord="TEX0"/></normalMap></technique>)",
         "technique", "", "relief.png", nullptr},
        {"a map not read",
         R"(<technique profile="EXPORTER">)" + bump +
             R"(<specularLevel><texture texture="shine" texcoord="TEX0"/></specularLevel><specularLevel><texture texture="shine" texcoord="TEX0"/></specularLevel></technique>)",
         "technique", "relief.png", "",
         "The map <specularLevel> of profile \"EXPORTER\" (effect fx) is not read: the common profile has no "
         "parameter for it."},
        // A value without a texture is no map: nothing to say.
        {"a value", R"(<technique profile="EXPORTER"><specularLevel><float>0.5</float></specularLevel></technique>)",
         "technique", "", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->Destroy();
        scene = VQmtScene::Create(manager, "Scene");
        ASSERT_TRUE(ReadText(ExtraMapsDocument(c.extra, c.place))) << error << messages;
        VQmtNode* tri = Find("tri");
        ASSERT_NE(tri, nullptr);
        EXPECT_EQ(LayerTexture(tri, VQmtLayerElement::eDiffuseTextures), "base.png");
        EXPECT_EQ(LayerTexture(tri, VQmtLayerElement::eBumpTextures), c.bump);
        EXPECT_EQ(LayerTexture(tri, VQmtLayerElement::eNormalMapTextures), c.normal);
        if (c.said != nullptr) {
            const size_t first = messages.find(c.said);
            EXPECT_NE(first, std::string::npos) << messages;
            EXPECT_EQ(messages.find(c.said, first + 1), std::string::npos) << messages;
        } else {
            EXPECT_EQ(messages.find("is not read"), std::string::npos) << messages;
        }
    }
}
