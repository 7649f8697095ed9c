/*
 * Runs the import driver on materials built by hand or by the exporter, and checks the effect
 * shaders, values and connections that appear in the test host. SetUp writes a small effect file
 * that the shader nodes take their parameters from; MakeMaterial, AddDouble and AddEntry then
 * build a material whose root table binds properties to those parameters. The driver is a member
 * of the fixture, so what it remembers of earlier imports lasts through a test until Clear is
 * called. One test goes the whole way round, exporting a shader, emptying the host and importing
 * it again.
 */
#include "MaterialTestHost.h"

#include "api/HDagPath.h"
#include "api/HFnDependencyNode.h"
#include "api/HGlobal.h"
#include "api/HDagPath.h"
#include "api/HPlugArray.h"
#include "core/QmtHoxaNode.h"
#include "material/QmtHoxaCgfxExportConverter.h"
#include "material/QmtHoxaCgfxImportConverter.h"
#include "material/QmtHoxaShaderExport.h"
#include "material/QmtHoxaShaderImport.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/shading/VQmtBindingOperator.h"
#include "scene/shading/VQmtBindingTable.h"
#include "scene/shading/VQmtImplementation.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtTexture.h"

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using hoxa::HoxaTestHost;
using materialtest::MaterialTest;
using QmtHoxaMaterial::Import::RemoveTextureConnection;
using QmtHoxaMaterial::Import::ShaderImport;

// Tests ask for the name instead of assuming the material's, since the host picks another when
// that one is taken.
std::string NameOf(const HObject& node)
{
    return HFnDependencyNode(node).name().asChar();
}

// The answer starts at 0, so a command that fails without writing it counts as a missing node.
bool Exists(const char* name)
{
    int found = 0;
    HGlobal::executeCommand(HString("objExists ") + name, found);
    return found == 1;
}

// Asks for incoming connections only and gives the source as "node.attribute". Anything but
// exactly one source gives an empty string.
std::string SourceOf(const std::string& plugText)
{
    HPlugArray sources;
    HoxaTestHost::plug(plugText).connectedTo(sources, true, false);
    return sources.length() == 1 ? sources[0].info().asChar() : std::string();
}

class ShaderImportTest : public MaterialTest
{
protected:
    void SetUp() override
    {
        MaterialTest::SetUp();
        // The process number keeps test processes running at the same time out of each other's
        // folder.
        mFolder = ::testing::TempDir() + "shaderimport" + std::to_string(::getpid());
        std::filesystem::create_directories(mFolder);
        mEffect = mFolder + "/glow.cgfx";
        // The stream is a temporary that closes at the end of the statement, so the whole file is
        // on disk before a test has the host read it.
        std::ofstream(mEffect) << "float gain = 1;\nfloat bias;\nfloat3 baseMap;\nfloat3 lightDir : Direction;\n"
                                  "float3 lightPos : Position;\ntechnique Main {}\n";
    }
    void TearDown() override
    {
        std::filesystem::remove_all(mFolder);
        MaterialTest::TearDown();
    }
    std::string mFolder;
    std::string mEffect;

    // A material with an effect implementation and a root table whose
    // effect is at url.
    VQmtSurfaceMaterial* MakeMaterial(const char* name, const char* url, const char* technique = "Main")
    {
        VQmtSurfaceMaterial* material = VQmtSurfaceMaterial::Create(mScene, name);
        VQmtImplementation* implementation =
            VQmtImplementation::Create(mScene, (std::string(name) + "_Implementation").c_str());
        material->AddImplementation(implementation);
        material->SetDefaultImplementation(implementation);
        implementation->RenderAPI.Set(VString("OpenGL"));
        implementation->Language.Set(VString("CGFX"));
        // The root table is found by this name, so it has to match the one given to AddNewTable
        // below.
        implementation->RootBindingName.Set(VString("root"));
        VQmtBindingTable* table = implementation->AddNewTable("root", "shader");
        table->DescAbsoluteURL.Set(VString(url));
        table->DescTAG.Set(VString(technique));
        return material;
    }
    static VQmtBindingTable* Root(VQmtSurfaceMaterial* material)
    {
        return material->GetDefaultImplementation()->GetRootTable();
    }
    // Binds a source of the material to a parameter of the shader. The source type says where the
    // source is looked up: a property by its path, such as Hoxa|gain, or a constant of the
    // implementation by its bare name.
    static void AddEntry(VQmtBindingTableBase* table, const char* sourceType, const char* source,
                         const char* destination)
    {
        VQmtBindingTableEntry* entry = table->AddNewEntry();
        entry->SetEntryType(sourceType, true);
        entry->SetSource(source);
        entry->SetDestination(destination);
        entry->SetEntryType("QmtSemanticEntry", false);
    }
    // Creates the compound Hoxa and the number beneath it, which makes the path Hoxa|name that
    // table entries use. The tests call it once for a material, as each call creates the compound.
    VQmtProperty AddDouble(VQmtObject* object, const char* name, double value)
    {
        VQmtProperty root = VQmtProperty::Create(object, "Hoxa", DTCompound, "");
        VQmtProperty property = VQmtProperty::Create(root, name, DTDouble, "");
        property.Set(&value, eQmtDouble);
        return property;
    }
    // The record is new for each call but the driver is not, so a second import of the same
    // material meets what the first one left in it.
    HObject Import(VQmtObject* material)
    {
        ShaderImport::ImportData data;
        data.material = material;
        data.manager = mManager;
        return mDriver.Import(data);
    }

    ShaderImport mDriver;
};

TEST_F(ShaderImportTest, OnlyMaterialsWithAnEffectImplementationAreTaken)
{
    VQmtSurfaceMaterial* plain = VQmtSurfaceMaterial::Create(mScene, "plain");
    VQmtTexture* texture = VQmtTexture::Create(mScene, "tex");
    EXPECT_TRUE(Import(plain).isNull());
    EXPECT_TRUE(Import(texture).isNull());
    EXPECT_TRUE(Import(nullptr).isNull());
    // A refused material must not leave a node behind either.
    EXPECT_FALSE(Exists("plain"));
}

TEST_F(ShaderImportTest, TheEffectFileTechniqueAndValuesReachTheNewShader)
{
    // A file name with a backslash, as the resolved path of a file written
    // on another system may hold.
    // The host reads the path with forward slashes.
    const std::string odd = mFolder + "/fx\\glow.cgfx";
    // On a system where the backslash is an ordinary character these are two files: one called
    // fx\glow.cgfx in the main folder, and glow.cgfx in the folder fx. Both get the same text, but
    // only the second is the one the shader should end up with.
    std::filesystem::create_directories(mFolder + "/fx");
    for (const std::string& path : {odd, mFolder + "/fx/glow.cgfx"})
        std::ofstream(path) << "float gain = 1;\nfloat bias;\ntechnique Bright {}\n";
    VQmtSurfaceMaterial* material = MakeMaterial("glow", odd.c_str(), "Bright");
    AddDouble(material, "gain", 2.5);
    // bias lives among the implementation's constants and not under Hoxa, so it tests the other
    // kind of source. The effect file gives gain the value 1 and bias none, so 2.5 and 0.5 can
    // only come from the material.
    VQmtProperty constants = material->GetDefaultImplementation()->GetConstants();
    VQmtProperty bias = VQmtProperty::Create(constants, "bias", DTDouble, "");
    const double half = 0.5;
    bias.Set(&half, eQmtDouble);
    AddEntry(Root(material), "VQmtPropertyEntry", "Hoxa|gain", "gain");
    AddEntry(Root(material), "VQmtConstantEntry", "bias", "bias");
    // This entry names a table that does not exist, and the next a parameter the shader lacks.
    // Both must be passed over without stopping the import or disturbing gain.
    AddEntry(Root(material), "VQmtBindingsEntry", "noSuchTable", "gain");
    AddEntry(Root(material), "VQmtPropertyEntry", "Hoxa|gain", "notOnTheNode");
    HObject shader = Import(material);
    ASSERT_FALSE(shader.isNull());
    const std::string name = NameOf(shader);
    EXPECT_EQ(HoxaTestHost::getText(name + ".technique"), "Bright");
    // Backslashes reach the host as forward slashes.
    const std::string shaderPath = HoxaTestHost::getText(name + ".shader");
    EXPECT_EQ(shaderPath.find('\\'), std::string::npos) << shaderPath;
    // Compares the files on disk and not the spelling of their paths, so another way of writing
    // the same folder is accepted.
    EXPECT_TRUE(std::filesystem::equivalent(shaderPath, mFolder + "/fx/glow.cgfx")) << shaderPath;
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber(name + ".gain"), 2.5);
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber(name + ".bias"), 0.5);
}

TEST_F(ShaderImportTest, AMaterialAskedForTwiceGivesOneShaderUntilCleared)
{
    VQmtSurfaceMaterial* material = MakeMaterial("glow", mEffect.c_str());
    HObject first = Import(material);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(Import(material), first);
    // Clear makes the driver forget the material but deletes nothing in the host. The first shader
    // still holds its name, so the second must get a different one.
    mDriver.Clear();
    HObject second = Import(material);
    ASSERT_FALSE(second.isNull());
    EXPECT_NE(NameOf(second), NameOf(first));
}

TEST_F(ShaderImportTest, WithoutAnEffectAddressNoShaderIsGiven)
{
    VQmtSurfaceMaterial* material = MakeMaterial("glow", "");
    EXPECT_TRUE(Import(material).isNull());
    // The node made first stays in the scene.
    EXPECT_TRUE(Exists("glow"));
}

TEST_F(ShaderImportTest, NamesThatAreNotOneWordStayOneName)
{
    // Put into a script command unquoted, this name would end the command at the semicolon and
    // start another that deletes everything. The node "keep" shows whether that happened.
    VQmtSurfaceMaterial* material = MakeMaterial("glow; delete -all", mEffect.c_str());
    HoxaTestHost::createNode("transform", "keep");
    Import(material);
    EXPECT_TRUE(Exists("keep"));
}

// An effect shader exported with its texture and two scene-node bindings
// comes back, in an emptied host, as an effect shader bound the same way.
TEST_F(ShaderImportTest, AnExportedEffectShaderImportsBackWithItsBindings)
{
    // Replaces the file from SetUp. The technique used is the second one, so a shader left on the
    // first would be noticed, and gain is set to 4 below because the file's own value is 1.
    std::ofstream(mEffect) << "float gain = 1;\nfloat3 baseMap;\nfloat3 lightDir;\nfloat3 viewDir;\n"
                              "technique Main {}\ntechnique Other {}\n";
    ASSERT_TRUE(Run("shadingNode -asShader cgfxShader -name fx"));
    ASSERT_TRUE(Run("cgfxShader -e -fxFile \"" + mEffect + "\" -technique Other fx"));
    HoxaTestHost::setValue("fx.gain", 4.0);
    HoxaTestHost::createNode("file", "wood");
    HoxaTestHost::setValue("wood.fileTextureName", "maps/wood.png");
    HoxaTestHost::connect("wood.outColor", "fx.baseMap");
    HoxaTestHost::createNode("transform", "lamp");
    HoxaTestHost::createNode("transform", "eye");
    ASSERT_TRUE(Run("cgfxShader_connectVector fx.lightDir lamp"));
    ASSERT_TRUE(Run("cgfxShader_connectVector fx.viewDir eye"));
    // These are the names the host gave to the two vector nodes made by the connect commands.
    // Marking both as directions makes them the same kind of binding, which is what gives their
    // operators one target name.
    for (const char* vector : {"cgfxVector1", "cgfxVector2"})
        HoxaTestHost::setValue(std::string(vector) + ".isDirection", 1.0);

    HObject fx = HoxaTestHost::node("fx");
    QmtHoxaMaterial::Export::ShaderExport::ExportData exportData;
    exportData.node = &fx;
    exportData.manager = mManager;
    exportData.scene = mScene;
    QmtHoxaMaterial::Export::ShaderExport exporter;
    VQmtSurfaceMaterial* material = dynamic_cast<VQmtSurfaceMaterial*>(exporter.Export(exportData));
    ASSERT_NE(material, nullptr);
    // Both bindings must be there before the host is emptied; otherwise a failure further down
    // could come from the export as well as from the import.
    ASSERT_EQ(material->GetDefaultImplementation()->GetBindingOperatorCount(), 2);

    // Empties the host but not the manager's scene, so the exported material survives. The handle
    // fx belongs to the old host contents and is not used after this. lamp and eye are made again
    // because the import connects to nodes the host already has.
    HoxaTestHost::reset();
    HoxaTestHost::createNode("transform", "lamp");
    HoxaTestHost::createNode("transform", "eye");
    // The exporter's dependency step connects the scene nodes that the
    // temporary properties name; here by hand.
    for (const char* parameter : {"lightDir", "viewDir"}) {
        // Reads the scene node's name from the temporary child that the export left beneath the
        // parameter's property.
        VQmtProperty property(material->FindProperty("Hoxa").GetPropertyHandle().Find(parameter));
        VQmtProperty named(
            property.GetPropertyHandle().Find(QmtHoxaMaterial::Export::CgfxConverter::sDependencyObjectName));
        VString nodeName;
        ASSERT_TRUE(named.Get(&nodeName, eQmtString));
        // A plain scene node has no place for a host path. The cast reaches the plug-in's own node
        // class, so that the path to lamp or eye can be stored before the node is connected to the
        // property.
        QmtHoxaNode* node = dynamic_cast<QmtHoxaNode*>(VQmtNode::Create(mScene, nodeName.Buffer()));
        HDagPath path;
        HDagPath::getAPathTo(HoxaTestHost::node(nodeName.Buffer()), path);
        node->SetDagPath(&path);
        property.ConnectSrcObject(node);
    }

    HObject shader = Import(material);
    ASSERT_FALSE(shader.isNull());
    EXPECT_EQ(NameOf(shader), "fx");
    EXPECT_EQ(HoxaTestHost::getText("fx.technique"), "Other");
    EXPECT_TRUE(std::filesystem::equivalent(HoxaTestHost::getText("fx.shader"), mEffect));
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("fx.gain"), 4.0);
    EXPECT_EQ(SourceOf("fx.baseMap"), "wood.outColor");
    EXPECT_EQ(HoxaTestHost::getText("wood.fileTextureName"), "maps/wood.png");
    // Each parameter is bound to its own node, though both operators carry
    // the same target name.
    for (const auto& binding : {std::make_pair("fx.lightDir", "lamp"), std::make_pair("fx.viewDir", "eye")}) {
        // Goes back two connections. A source such as cgfxVector1.worldVector is cut at the dot
        // and gives cgfxVector1.matrix; the source of that plug, cut the same way, is the scene
        // node's name.
        const std::string vector = SourceOf(binding.first);
        ASSERT_FALSE(vector.empty()) << binding.first;
        const std::string matrix = SourceOf(vector.substr(0, vector.find('.')) + ".matrix");
        EXPECT_EQ(matrix.substr(0, matrix.find('.')), binding.second) << binding.first;
    }
}

TEST_F(ShaderImportTest, ATexturedParameterReplacesTheFileTextureTheHostConnected)
{
    VQmtSurfaceMaterial* material = MakeMaterial("glow", mEffect.c_str());
    // The number itself is of no interest here; the property serves to carry the texture connected
    // to it below.
    VQmtProperty baseMap = AddDouble(material, "baseMap", 0);
    VQmtTexture* texture = VQmtTexture::Create(mScene, "wood");
    texture->SetFileName("maps/wood.png");
    baseMap.ConnectSrcObject(texture);
    AddEntry(Root(material), "VQmtPropertyEntry", "Hoxa|baseMap", "baseMap");
    // Set up as the host would have it: a file texture on the parameter.
    ASSERT_TRUE(Run("shadingNode -asShader cgfxShader -name glow"));
    // Loading the effect file gives the node its baseMap attribute, so it has to come before the
    // connection to it.
    ASSERT_TRUE(Run("cgfxShader -e -fxFile \"" + mEffect + "\" glow"));
    HoxaTestHost::createNode("file", "stale");
    HoxaTestHost::connect("stale.outColor", "glow.baseMap");
    // The shader is made anew under a name the host chooses.
    HObject shader = Import(material);
    ASSERT_FALSE(shader.isNull());
    const std::string name = NameOf(shader);
    // The texture's file node must be the single source: SourceOf gives an empty string for none
    // or for several.
    EXPECT_EQ(SourceOf(name + ".baseMap"), "wood.outColor");
}

TEST_F(ShaderImportTest, RemovingATextureConnectionDeletesOnlyFileTextures)
{
    HoxaTestHost::createNode("phong", "plastic");
    HoxaTestHost::createNode("file", "old");
    HoxaTestHost::connect("old.outColor", "plastic.color");
    HoxaTestHost::createNode("multiplyDivide", "mix");
    HoxaTestHost::connect("mix.output", "plastic.specularColor");
    HObject plastic = HoxaTestHost::node("plastic");
    // The result tells whether the attribute was found, not whether something was removed: an
    // empty or unknown name gives false, while ambientColor, with nothing connected, gives true.
    EXPECT_FALSE(RemoveTextureConnection(plastic, ""));
    EXPECT_FALSE(RemoveTextureConnection(plastic, "noSuchAttribute"));
    EXPECT_TRUE(RemoveTextureConnection(plastic, "ambientColor"));
    // A node of another kind may serve other purposes in the scene, so mix has to survive the
    // call, whereas the file node behind color is deleted.
    EXPECT_TRUE(RemoveTextureConnection(plastic, "specularColor"));
    EXPECT_TRUE(Exists("mix"));
    EXPECT_TRUE(RemoveTextureConnection(plastic, "color"));
    EXPECT_FALSE(Exists("old"));
}

} // namespace
