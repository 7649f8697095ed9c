/*
 * Sets up shading nodes in the test host, runs the export driver on them and inspects the
 * materials, textures and binding tables it makes. ExportNode is the way in for these tests;
 * MakeEffect prepares the effect shader, whose parameter list and actual attributes are set up
 * separately so that they can disagree. Objects are looked up by name across the manager, so what
 * a test creates before the export decides whether something is reused or made. The last test
 * needs no host and fixes the hash behind the order of the table entries.
 */
#include "MaterialTestHost.h"

#include "material/QmtHoxaCgfxAttributeExport.h"
#include "material/QmtHoxaCgfxExportConverter.h"
#include "material/QmtHoxaShaderExport.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/shading/VQmtBindingOperator.h"
#include "scene/shading/VQmtBindingTable.h"
#include "scene/shading/VQmtImplementation.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtTexture.h"

#include <string>

namespace {

using hoxa::HoxaTestHost;
using materialtest::MaterialTest;
using QmtHoxaMaterial::Export::CgfxAttributeExport;
using QmtHoxaMaterial::Export::CgfxConverter;
using QmtHoxaMaterial::Export::ShaderExport;

// Returns a copy as std::string, because the buffer belongs to the local value and ends with it.
std::string Text(const VQmtProperty& property)
{
    VString value;
    property.Get(&value, eQmtString);
    return value.Buffer();
}

class ShaderExportTest : public MaterialTest
{
protected:
    // Runs one driver on the named host node, as the exporter does, and
    // checks that the caller's record is left as it was.
    VQmtObject* ExportNode(const char* name)
    {
        // The record holds only the address of this handle, so the handle must outlive both driver
        // calls.
        HObject node = HoxaTestHost::node(name);
        ShaderExport::ExportData data;
        data.node = &node;
        data.manager = mManager;
        data.scene = mScene;
        ShaderExport driver;
        VQmtObject* result = driver.Export(data);
        EXPECT_EQ(data.node, &node);
        EXPECT_EQ(node, HoxaTestHost::node(name));
        // The second entry point must answer false for the same record, whether or not Export gave
        // an object. It runs inside this helper, so the object counts that tests take around
        // ExportNode cover it as well.
        EXPECT_FALSE(driver.ExportAndApply(data));
        return result;
    }
    // An effect shader "fx" with its effect file, technique and parameter
    // list.
    void MakeEffect(const std::vector<std::string>& entries)
    {
        // Fills the parameter list but adds no attributes for the parameters; a test does that
        // itself with addAttributes. An entry is one line of text with its fields parted by tabs,
        // the parameter's name first.
        HoxaTestHost::createNode("cgfxShader", "fx");
        HoxaTestHost::setValue("fx.shader", "effects/glow.cgfx");
        HoxaTestHost::setValue("fx.technique", "Main");
        SetStrings("fx.attributeList", entries);
    }
    // Counts materials and textures of the whole manager, not of mScene alone. Tests compare it
    // before and after a step instead of expecting a fixed number.
    int ObjectCount() const { return mManager->GetSurfaceMaterialCount() + mManager->GetTextureCount(); }
};

TEST_F(ShaderExportTest, NodesNoConverterAcceptsGiveNothing)
{
    HoxaTestHost::createNode("transform", "box");
    HoxaTestHost::createNode("phong", "plastic");
    const int before = ObjectCount();
    EXPECT_EQ(ExportNode("box"), nullptr);
    EXPECT_EQ(ExportNode("plastic"), nullptr);
    EXPECT_EQ(ObjectCount(), before);
}

TEST_F(ShaderExportTest, FileTexturesConvertOnceAndAreFoundAgainByName)
{
    HoxaTestHost::createNode("file", "wood");
    HoxaTestHost::setValue("wood.fileTextureName", "wood.png");
    VQmtTexture* texture = dynamic_cast<VQmtTexture*>(ExportNode("wood"));
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(texture->GetName(), "wood");
    EXPECT_STREQ(texture->GetFileName(), "wood.png");
    EXPECT_EQ(texture->GetBlendMode(), VQmtTexture::eBlendAdditive);
    EXPECT_EQ(texture->GetScene(), mScene);
    // Taken after the first conversion, so the second must both return the same texture and add
    // nothing.
    const int count = ObjectCount();
    EXPECT_EQ(ExportNode("wood"), texture);
    EXPECT_EQ(ObjectCount(), count);
}

TEST_F(ShaderExportTest, AnObjectOfTheNodeNameIsReusedMaterialsFirst)
{
    HoxaTestHost::createNode("file", "wood");
    HoxaTestHost::setValue("wood.fileTextureName", "wood.png");
    // Made by another step, in another scene of the same manager.
    VQmtScene* other = VQmtScene::Create(mManager, "other");
    VQmtTexture* texture = VQmtTexture::Create(other, "wood");
    // With only the texture present the name finds it, although it belongs to another scene. Once
    // a material of the same name exists as well, the same call must give the material.
    EXPECT_EQ(ExportNode("wood"), texture);
    VQmtSurfaceMaterial* material = VQmtSurfaceMaterial::Create(other, "wood");
    EXPECT_EQ(ExportNode("wood"), material);
}

TEST_F(ShaderExportTest, AnEmptyParameterListGivesTheImplementationAndAnEmptyTable)
{
    MakeEffect({});
    VQmtSurfaceMaterial* material = dynamic_cast<VQmtSurfaceMaterial*>(ExportNode("fx"));
    ASSERT_NE(material, nullptr);
    EXPECT_STREQ(material->GetName(), "fx");
    VQmtProperty typeId = material->FindProperty("Hoxa").GetPropertyHandle().Find("TypeId");
    int id = 0;
    ASSERT_TRUE(VQmtProperty(typeId).Get(&id, eQmtInteger));
    // The property stores a signed integer and the constant is compared as unsigned; the cast
    // keeps the bits, so an identifier with its top bit set still compares equal.
    EXPECT_EQ(static_cast<unsigned int>(id), CgfxConverter::kEffectShaderTypeId);

    VQmtImplementation* implementation = material->GetDefaultImplementation();
    ASSERT_NE(implementation, nullptr);
    // The name is the node's with a fixed ending: fx gives fx_Implementation.
    EXPECT_STREQ(implementation->GetName(), "fx_Implementation");
    EXPECT_STREQ(implementation->RenderAPI.Get().Buffer(), "OpenGL");
    EXPECT_STREQ(implementation->RenderAPIVersion.Get().Buffer(), "1.5");
    EXPECT_STREQ(implementation->Language.Get().Buffer(), "CGFX");
    EXPECT_STREQ(implementation->LanguageVersion.Get().Buffer(), "1.5");
    EXPECT_STREQ(implementation->RootBindingName.Get().Buffer(), "root");
    // Looking the implementation up by its target must lead to the same object as the material's
    // default.
    EXPECT_EQ(GetImplementation(material, eTargetCgfx), implementation);
    VQmtBindingTable* table = implementation->GetRootTable();
    ASSERT_NE(table, nullptr);
    EXPECT_STREQ(table->TargetType.Get().Buffer(), "shader");
    // The relative path set on fx.shader arrives as it was written, and the technique goes into
    // the tag beside it.
    EXPECT_STREQ(table->DescAbsoluteURL.Get().Buffer(), "effects/glow.cgfx");
    EXPECT_STREQ(table->DescTAG.Get().Buffer(), "Main");
    EXPECT_EQ(table->GetEntryCount(), 0u);
}

TEST_F(ShaderExportTest, EachParameterIsBoundToItsPropertyATextureOrASceneNode)
{
    // The list and the node differ on purpose. "missing" is listed but has no attribute and gets
    // no table entry; "unlisted" has an attribute but is not listed and gets no property.
    MakeEffect({"gain\t13", "lightDir\t12\tx\tDirection", "spot\t12", "baseMap\t12", "tint\t12", "missing\t13"});
    HoxaTestHost::addAttributes("fx", "gain/gn:double;lightDir/ld:float3;spot/sp:float3;baseMap/bm:float3;"
                                      "tint/tn:float3;unlisted/ul:double");
    HoxaTestHost::setValue("fx.gain", 2.5);
    // lightDir: an effect vector whose matrix comes from the lamp.
    HoxaTestHost::createNode("transform", "lamp");
    HoxaTestHost::createNode("cgfxVector", "toLamp");
    HoxaTestHost::setValue("toLamp.isDirection", 1.0);
    // The export has to follow this chain backwards from fx.lightDir through the vector node to
    // its matrix, and from there to lamp, whose name it records.
    HoxaTestHost::connect("lamp.worldMatrix[0]", "toLamp.matrix");
    HoxaTestHost::connect("toLamp.worldVector", "fx.lightDir");
    // spot: an effect vector with nothing on its matrix.
    HoxaTestHost::createNode("cgfxVector", "loose");
    HoxaTestHost::connect("loose.worldVector", "fx.spot");
    // baseMap: a file texture; a texture of its name exists already.
    HoxaTestHost::createNode("file", "wood");
    HoxaTestHost::setValue("wood.fileTextureName", "wood.png");
    HoxaTestHost::connect("wood.outColor", "fx.baseMap");
    // Created before the export so that the file node wood finds it by name; the check below
    // compares pointers, so a second texture called wood would fail.
    VQmtTexture* earlier = VQmtTexture::Create(mScene, "wood");
    // tint: another kind of node.
    HoxaTestHost::createNode("multiplyDivide", "mix");
    HoxaTestHost::connect("mix.output", "fx.tint");

    VQmtSurfaceMaterial* material = dynamic_cast<VQmtSurfaceMaterial*>(ExportNode("fx"));
    ASSERT_NE(material, nullptr);
    VQmtProperty hoxa = material->FindProperty("Hoxa");
    VQmtProperty gain(hoxa.GetPropertyHandle().Find("gain"));
    double value = 0;
    ASSERT_TRUE(gain.Get(&value, eQmtDouble));
    EXPECT_DOUBLE_EQ(value, 2.5);
    EXPECT_FALSE(hoxa.GetPropertyHandle().Find("unlisted").Valid());

    VQmtImplementation* implementation = material->GetDefaultImplementation();
    VQmtBindingTable* table = implementation->GetRootTable();
    ASSERT_NE(table, nullptr);
    // In the name table's order; the parameter the node lacks is skipped.
    const char* const order[] = {"lightDir", "gain", "spot", "baseMap", "tint"};
    // The list's order is not kept. With thirty buckets the hash of lightDir, 1976376423, leaves 3
    // and that of gain, 4148926266, leaves 6, so lightDir comes first although gain is listed
    // before it. The count is asserted so that the loop does not ask for entries that are not
    // there.
    ASSERT_EQ(table->GetEntryCount(), 5u);
    for (unsigned long i = 0; i < 5; ++i) {
        const VQmtBindingTableEntry* entry = table->GetEntry(i);
        SCOPED_TRACE(order[i]);
        EXPECT_STREQ(entry->GetDestination(), order[i]);
        EXPECT_STREQ(entry->GetEntryType(false), "QmtSemanticEntry");
        // Only lightDir has a scene node behind it, so its source is the operator's name. The
        // others point straight at their property: gain has the source Hoxa|gain.
        const bool bound = std::string(order[i]) == "lightDir";
        // The flag picks the side of the entry: true asks for the type of the source, false for
        // that of the destination.
        EXPECT_STREQ(entry->GetEntryType(true), bound ? "VQmtOperatorEntry" : "VQmtPropertyEntry");
        EXPECT_EQ(std::string(entry->GetSource()), bound ? "NodeDirectionConvert" : "Hoxa|" + std::string(order[i]));
    }

    // One operator for two vector parameters: spot's vector node has nothing on its matrix, so it
    // is bound as a plain property.
    ASSERT_EQ(implementation->GetBindingOperatorCount(), 1);
    VQmtBindingOperator* op = implementation->GetOperatorByTargetName("NodeDirectionConvert");
    ASSERT_NE(op, nullptr);
    EXPECT_STREQ(op->FunctionName.Get().Buffer(), "NodeDirection");
    // The operator has an entry of its own that leads on to the property, so lightDir is reached
    // in two steps: table to operator, operator to Hoxa|lightDir.
    const VQmtBindingTableEntry* opEntry = op->GetEntryForDestination("NodeDirection");
    ASSERT_NE(opEntry, nullptr);
    EXPECT_STREQ(opEntry->GetSource(), "Hoxa|lightDir");
    EXPECT_STREQ(opEntry->GetEntryType(true), "VQmtPropertyEntry");

    VQmtProperty lightDir(hoxa.GetPropertyHandle().Find("lightDir"));
    // The scene node's name is kept as text in a child of the parameter's property, for a later
    // step to turn into a connection. The flags checked below mark it as temporary and not to be
    // saved.
    VQmtProperty temporary(lightDir.GetPropertyHandle().Find(CgfxConverter::sDependencyObjectName));
    ASSERT_TRUE(temporary.IsValid());
    EXPECT_EQ(Text(temporary), "lamp");
    EXPECT_TRUE(temporary.GetFlag(QmtPropertyFlags::eTemporary));
    EXPECT_TRUE(temporary.GetFlag(QmtPropertyFlags::eNotSavable));
    VQmtProperty spot(hoxa.GetPropertyHandle().Find("spot"));
    EXPECT_FALSE(spot.GetPropertyHandle().Find(CgfxConverter::sDependencyObjectName).Valid());

    VQmtProperty baseMap(hoxa.GetPropertyHandle().Find("baseMap"));
    ASSERT_EQ(baseMap.GetSrcObjectCount(), 1);
    EXPECT_EQ(baseMap.GetSrcObject(0), earlier);
    VQmtProperty tint(hoxa.GetPropertyHandle().Find("tint"));
    // A node that is neither a vector nor a file texture gives no source object; tint still has
    // its property and its table entry.
    EXPECT_EQ(tint.GetSrcObjectCount(), 0);
}

TEST_F(ShaderExportTest, AFileTextureParameterGetsANewTextureWhenNoneExists)
{
    MakeEffect({"baseMap\t12"});
    HoxaTestHost::addAttributes("fx", "baseMap/bm:float3");
    HoxaTestHost::createNode("file", "stone");
    HoxaTestHost::setValue("stone.fileTextureName", "maps/stone.png");
    HoxaTestHost::connect("stone.outColor", "fx.baseMap");
    VQmtObject* material = ExportNode("fx");
    ASSERT_NE(material, nullptr);
    VQmtProperty baseMap(material->FindProperty("Hoxa").GetPropertyHandle().Find("baseMap"));
    // The cast gives null both for a missing source and for one that is no texture, so the
    // assertion after it covers the two cases.
    VQmtTexture* texture = dynamic_cast<VQmtTexture*>(baseMap.GetSrcObject(0));
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(texture->GetName(), "stone");
    EXPECT_STREQ(texture->GetFileName(), "maps/stone.png");
}

TEST_F(ShaderExportTest, AParameterThatCannotBecomeAPropertyStopsTheConversion)
{
    MakeEffect({"count\t4"});
    HoxaTestHost::addAttributes("fx", "count/ct:short");
    // Taken before the export: a conversion that stops halfway must not leave its material behind
    // in the manager.
    const int materials = mManager->GetSurfaceMaterialCount();
    EXPECT_EQ(ExportNode("fx"), nullptr);
    EXPECT_EQ(mManager->GetSurfaceMaterialCount(), materials);
}

// Fixed numbers are compared because a change to the hash would reorder the entries of exported
// tables. In a signed byte 0xe9 is -23, not 233, so the accented name tells the two readings
// apart; the empty name gives 0.
TEST(CgfxParameterHash, NamesSpreadOverThirtyBuckets)
{
    struct Case
    {
        const char* name;
        unsigned int hash;
    };
    // Bytes above 127 count as negative.
    const Case cases[] = {
        {"a", 3547834068u}, {"gain", 4148926266u}, {"lightDir", 1976376423u}, {"\xe9t\xe9", 3506726305u}, {"", 0u}};
    for (const Case& c : cases)
        EXPECT_EQ(CgfxAttributeExport::Hash(c.name), c.hash) << c.name;
}

} // namespace
