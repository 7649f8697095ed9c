/*
 * Runs ConnectTexture and judges it by the state of the test host: which file and placement nodes
 * exist, what feeds which plug and which commands were run. The fixture holds one scene texture
 * and two materials, and most tests go through its Connect helper, then ask the host with the
 * other helpers. The cases cover making, reusing and renaming a file node, destinations that are
 * already fed, and the UV set link. The last test sends a texture through ConvertTexture and back.
 */
#include "MaterialTestHost.h"

#include "api/HDagPath.h"
#include "api/HFn.h"
#include "api/HPlugArray.h"
#include "core/QmtHoxaNode.h"
#include "material/QmtHoxaTextureExport.h"
#include "material/QmtHoxaTextureImport.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/shading/VQmtTexture.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using hoxa::HoxaTestHost;
using materialtest::MaterialTest;
using QmtHoxaMaterial::Import::ConnectTexture;
using QmtHoxaMaterial::Import::TextureNameLists;

// Two materials give two separate destinations, which the tests of reuse and of fed plugs need.
class TextureImportTest : public MaterialTest
{
protected:
    void SetUp() override
    {
        MaterialTest::SetUp();
        mTexture = VQmtTexture::Create(mScene, "wood");
        mTexture->SetFileName("textures/wood.png");
        // The four numbers of translation and scale all differ, so a mix-up of U with V, or of
        // offset with repeat, shows in the placement checks.
        mTexture->SetTranslation(0.25, 0.5);
        mTexture->SetScale(2, 3);
        HoxaTestHost::createNode("phong", "plastic");
        HoxaTestHost::createNode("phong", "metal");
    }
    // The defaults stand for a texture without geometry and without a UV set to link: -1 asks for
    // no uvLink command.
    void Connect(const char* destination, VQmtGeometry* geometry = nullptr, int uvSet = -1)
    {
        HPlug plug = HoxaTestHost::plug(destination);
        ConnectTexture(plug, *mTexture, uvSet, geometry, "outColor", &mNames, false);
    }
    // Asks the host with its ls command and splits the answer at spaces and new lines; an empty
    // answer gives an empty list.
    static std::vector<std::string> NodesOfType(const char* type)
    {
        std::string text;
        Run(std::string("ls -type ") + type, &text);
        std::vector<std::string> names;
        std::string word;
        // The added space ends the last word, so it is stored inside the loop like the others.
        for (char c : text + " ") {
            if (c == ' ' || c == '\n') {
                if (!word.empty())
                    names.push_back(word);
                word.clear();
            } else {
                word += c;
            }
        }
        return names;
    }
    // Gives the plug that feeds the named one, as "node.attribute", or an empty text unless there
    // is exactly one source. A missing connection thus fails a comparison instead of reading past
    // the array.
    static std::string SourceOf(const char* plugText)
    {
        HPlugArray sources;
        HoxaTestHost::plug(plugText).connectedTo(sources, true, false);
        return sources.length() == 1 ? sources[0].info().asChar() : std::string();
    }
    // Compares only the start, so a command matches whatever its arguments are; a text shorter
    // than the start does not match.
    static bool IsCommandRun(const std::string& start)
    {
        for (const std::string& text : HoxaTestHost::executedTexts())
            if (text.compare(0, start.size(), start) == 0)
                return true;
        return false;
    }

    VQmtTexture* mTexture = nullptr;
    // Entries of the two lists belong together by index: [0] holds the name the texture wanted,
    // [1] the name recorded in its place. A texture that gets its own name adds nothing.
    TextureNameLists mNames;
};

TEST_F(TextureImportTest, ANewTextureGetsAFileNodeOfItsNameWithAPlacement)
{
    Connect("plastic.color");
    ASSERT_EQ(NodesOfType("file"), std::vector<std::string>{"wood"});
    ASSERT_EQ(NodesOfType("place2dTexture").size(), 1u);
    // The test does not know the placement's name, so it asks the host; the size check above makes
    // index 0 valid.
    const std::string place = NodesOfType("place2dTexture")[0];
    EXPECT_EQ(HoxaTestHost::node("wood").apiType(), HFn::kFileTexture);
    // The relative path reaches the host as it is.
    EXPECT_EQ(HoxaTestHost::getText("wood.fileTextureName"), "textures/wood.png");
    EXPECT_EQ(SourceOf("wood.uv"), place + ".outUV");
    EXPECT_EQ(SourceOf("plastic.color"), "wood.outColor");
    // On a mesh the offsets keep their directions, as the export writes them:
    // a texture moved in U comes back moved in U.
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber(place + ".offsetU"), 0.25);
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber(place + ".offsetV"), 0.5);
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber(place + ".repeatU"), 2);
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber(place + ".repeatV"), 3);
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber(place + ".rotateFrame"), 0);
    // Besides outUV, these placement attributes must each feed the file node's attribute of the
    // same name. The name is printed on failure, as the loop shares one line.
    for (const char* name : {"offsetU", "offsetV", "rotateFrame", "repeatU", "repeatV", "vertexUvOne", "vertexUvTwo",
                             "vertexUvThree", "vertexCameraOne"})
        EXPECT_EQ(SourceOf(("wood." + std::string(name)).c_str()), place + "." + name) << name;
    EXPECT_EQ(mNames[0].GetCount(), 0);
    EXPECT_EQ(mNames[1].GetCount(), 0);
    EXPECT_FALSE(IsCommandRun("uvLink"));
}

TEST_F(TextureImportTest, ASecondCallReusesTheFileNodeThatShowsTheSameFile)
{
    Connect("plastic.color");
    // The file node from the first call has the texture's name and shows its file, so this call
    // only connects it to the second material.
    Connect("metal.color");
    EXPECT_EQ(NodesOfType("file").size(), 1u);
    EXPECT_EQ(NodesOfType("place2dTexture").size(), 1u);
    EXPECT_EQ(SourceOf("metal.color"), "wood.outColor");
}

TEST_F(TextureImportTest, ATakenNameGivesANewFileNodeRecordedInTheNameLists)
{
    struct Case
    {
        const char* what;
        const char* existingType;
    };
    const Case cases[] = {{"a node of another type", "transform"}, {"a file texture of another file", "file"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The reset takes away the materials of SetUp too, so plastic is made again; mTexture is
        // part of mScene and is used on.
        HoxaTestHost::reset();
        HoxaTestHost::createNode("phong", "plastic");
        HoxaTestHost::createNode(c.existingType, "wood");
        if (std::string(c.existingType) == "file")
            HoxaTestHost::setValue("wood.fileTextureName", "other.png");
        // Lists of the case's own start empty, so the count of 1 below holds for both rows.
        TextureNameLists names;
        HPlug plug = HoxaTestHost::plug("plastic.color");
        ConnectTexture(plug, *mTexture, -1, nullptr, "outColor", &names, false);
        const std::vector<std::string> files = NodesOfType("file");
        // An existing file node "wood" stays beside the new one, which makes two; a transform
        // "wood" is not listed as a file, which leaves one.
        ASSERT_EQ(files.size(), std::string(c.existingType) == "file" ? 2u : 1u);
        ASSERT_EQ(names[0].GetCount(), 1);
        EXPECT_STREQ(names[0].GetStringAt(0), "wood");
        const std::string made = names[1].GetStringAt(0);
        EXPECT_NE(made, "wood");
        // The host gave the new node a name of its own.
        const std::string source = SourceOf("plastic.color");
        // Cuts the attribute off at the dot: "wood1.outColor" would give "wood1".
        const std::string node = source.substr(0, source.find('.'));
        EXPECT_NE(node, "wood");
        EXPECT_EQ(HoxaTestHost::getText(node + ".fileTextureName"), "textures/wood.png");
    }
}

TEST_F(TextureImportTest, PlacementOfASurfaceTextureSwapsTheRepeats)
{
    VQmtNurbsSurface* surface = VQmtNurbsSurface::Create(mScene, "surface");
    surface->SetOrder(4, 4);
    surface->InitControlPoints(4, VQmtNurbsSurface::eOPEN, 5, VQmtNurbsSurface::eOPEN);
    // With a surface both pairs change places: translation 0.25, 0.5 arrives as offsets 0.5, 0.25,
    // and scale 2, 3 as repeats 3, 2.
    Connect("plastic.color", surface);
    const std::string place = NodesOfType("place2dTexture")[0];
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber(place + ".offsetU"), 0.5);
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber(place + ".offsetV"), 0.25);
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber(place + ".repeatU"), 3);
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber(place + ".repeatV"), 2);
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber(place + ".rotateFrame"), 0);
}

TEST_F(TextureImportTest, AFedDestinationIsReplacedOnlyByAnotherAttribute)
{
    // Fed by the same attribute of another file texture: left alone.
    HoxaTestHost::createNode("file", "stone");
    HoxaTestHost::connect("stone.outColor", "plastic.color");
    Connect("plastic.color");
    EXPECT_EQ(SourceOf("plastic.color"), "stone.outColor");
    // A second source would have raised an error, as the other half of this test shows, so the
    // silence means that no connection was tried.
    EXPECT_TRUE(Errors().empty());
    // Fed by another attribute: the connection is asked for; the host
    // refuses a second source and says so.
    HoxaTestHost::createNode("multiplyDivide", "mix");
    // Connect asks for outColor; this source is called output, so it does not count as a texture
    // already in place.
    HoxaTestHost::connect("mix.output", "metal.color");
    Connect("metal.color");
    EXPECT_FALSE(Errors().empty());
}

TEST_F(TextureImportTest, AUVSetLinkNeedsAnIndexAndAGeometryWithAHostShape)
{
    HoxaTestHost::createNode("transform", "box");
    HoxaTestHost::createNode("mesh", "boxShape", "box");
    QmtHoxaNode* node = dynamic_cast<QmtHoxaNode*>(VQmtNode::Create(mScene, "box"));
    VQmtMesh* mesh = VQmtMesh::Create(mScene, "boxMesh");
    // The mesh hangs on the scene node, and that node carries the host path: this is the way from
    // the geometry to the shape named in the command.
    node->SetNodeAttribute(mesh);
    // Each of these three calls lacks one thing the link needs: the host path, the geometry or the
    // index. They must come before SetDagPath, or the first would have its path.
    Connect("plastic.color", mesh, 0); // no host path yet
    Connect("plastic.color", nullptr, 0);
    Connect("plastic.color", mesh, -1);
    EXPECT_FALSE(IsCommandRun("uvLink"));
    HDagPath path;
    HDagPath::getAPathTo(HoxaTestHost::node("boxShape"), path);
    node->SetDagPath(&path);
    // plastic.color is already fed by wood.outColor from the calls above, yet the link must still
    // be made.
    Connect("plastic.color", mesh, 1);
    const std::vector<std::string> texts = HoxaTestHost::executedTexts();
    const auto link =
        std::find_if(texts.begin(), texts.end(), [](const std::string& t) { return t.compare(0, 6, "uvLink") == 0; });
    // Stops the test here when no command was found, since the next line reads through the
    // iterator.
    ASSERT_NE(link, texts.end());
    // The index goes into the command as it was passed: UV set 1 gives uvSet[1] on the full path
    // of boxShape.
    EXPECT_EQ(*link, "uvLink -uvSet \"" + std::string(path.fullPathName().asChar()) +
                         ".uvSet[1].uvSetName\" -texture \"wood\"");
}

// A Phong shader's relative file texture leaves and comes back with the
// same relative path.
TEST_F(TextureImportTest, ARelativeTexturePathSurvivesExportAndImport)
{
    HoxaTestHost::createNode("file", "brick");
    HoxaTestHost::setValue("brick.fileTextureName", "maps/brick.bmp");
    HoxaTestHost::createNode("place2dTexture", "brickPlace");
    HoxaTestHost::connect("brickPlace.outUV", "brick.uv");
    HoxaTestHost::connect("brick.outColor", "plastic.color");
    VQmtTexture* texture = VQmtTexture::Create(mScene, "");
    ASSERT_TRUE(QmtHoxaMaterial::Export::ConvertTexture(texture, HoxaTestHost::node("brick"), nullptr, 0, 0, 1.0f,
                                                        VQmtTexture::eBlendAdditive));
    EXPECT_STREQ(texture->GetFileName(), "maps/brick.bmp");

    // With the host emptied, brick and its path can only come back from the scene texture, not
    // from the node that was exported.
    HoxaTestHost::reset();
    HoxaTestHost::createNode("phong", "plastic");
    HPlug color = HoxaTestHost::plug("plastic.color");
    ConnectTexture(color, *texture, -1, nullptr, "outColor", &mNames, false);
    // The conversion gave the texture the node's name, so the import makes a file node called
    // brick again.
    EXPECT_EQ(SourceOf("plastic.color"), "brick.outColor");
    EXPECT_EQ(HoxaTestHost::getText("brick.fileTextureName"), "maps/brick.bmp");
}

} // namespace
