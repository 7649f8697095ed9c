/*
 * Exercises blend shape targets through the API and a geometry cache through script, both on the
 * fixture's box and joints. The first test adds copies of the body as targets and reads back
 * bases, weight indices and connections. The second writes a cache to a scratch folder, binds a
 * skin, then imports the cache so that it feeds the skin. Nodes are found by name, so both rely on
 * the names the fixture gives.
 */
#include "DeformerTestScene.h"

#include "api/HFnBlendShapeDeformer.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

using hoxa::HoxaTestHost;

namespace {

using BlendShapeTest = DeformerTest;

// A fresh folder under /tmp, removed with what it holds.
class TempFolder
{
public:
    TempFolder()
    {
        // mkdtemp overwrites the six X's in place, so the pattern has to be a writable array and
        // not a string literal.
        char pattern[] = "/tmp/hoxa_cache_XXXXXX";
        char* made = mkdtemp(pattern);
        // An empty path marks a failed creation: the destructor then removes nothing, and the test
        // asserts on it before use.
        path = made ? made : "";
    }
    ~TempFolder()
    {
        if (!path.empty()) {
            std::string command = "rm -rf '" + path + "'";
            if (std::system(command.c_str()) != 0) {
                std::fprintf(stderr, "cannot remove %s\n", path.c_str());
            }
        }
    }
    std::string path;
};

// Tests that the file opens for reading, so one that is present but unreadable counts as absent.
bool exists(const std::string& file)
{
    return std::ifstream(file).good();
}

HObject copyOfBody(const char* name)
{
    HFnMesh mesh;
    HObject copy = mesh.copy(HoxaTestHost::node("bodyShape"));
    // The name goes to the copied transform; the shape under it keeps its own, hence
    // "frown|meshShape1" further down.
    HFnDependencyNode(copy).setName(HString(name));
    return copy;
}

} // namespace

TEST_F(BlendShapeTest, TargetsByWeightIndex)
{
    HObject smile = copyOfBody("smile");
    HObject frown = copyOfBody("frown");
    HFnBlendShapeDeformer blend;
    HStatus s;
    HObject node = blend.create(HoxaTestHost::node("body"), HFnBlendShapeDeformer::kLocalOrigin, &s);
    ASSERT_TRUE(s);
    EXPECT_TRUE(node.hasFn(HFn::kBlendShape));
    ASSERT_TRUE(blend.addTarget(HoxaTestHost::node("body"), 0, smile, 1.0));
    // The base is given by its transform for index 0 and by its shape here; both lead to the one
    // base counted below.
    ASSERT_TRUE(blend.addTarget(HoxaTestHost::node("bodyShape"), 3, frown, 1.0));
    // A full weight of 0 and a joint as base are refused, and neither call leaves an index 1
    // behind.
    EXPECT_FALSE(blend.addTarget(HoxaTestHost::node("body"), 1, frown, 0.0));
    EXPECT_FALSE(blend.addTarget(HoxaTestHost::node("hip"), 1, frown, 1.0));

    HObjectArray bases;
    ASSERT_TRUE(blend.getBaseObjects(bases));
    ASSERT_EQ(1u, bases.length());
    EXPECT_EQ("bodyShape", HFnDependencyNode(bases[0]).name().str());
    EXPECT_EQ(2u, blend.numWeights());
    HIntArray indices;
    ASSERT_TRUE(blend.weightIndexList(indices));
    ASSERT_EQ(2u, indices.length());
    // Indices are sparse: the list is 0, 3, so position 1 holds index 3.
    EXPECT_EQ(3, indices[1]);
    HObjectArray targets;
    ASSERT_TRUE(blend.getTargets(bases[0], 3, targets));
    ASSERT_EQ(1u, targets.length());
    EXPECT_TRUE(targets[0].hasFn(HFn::kMesh));

    ASSERT_TRUE(blend.setWeight(3, 0.5f));
    EXPECT_EQ(0.5f, blend.weight(3));
    EXPECT_EQ(1.0f, blend.envelope());
    EXPECT_FALSE(blend.setEnvelope(2.0f));
    // The attribute tree the plug-in reads by name.
    EXPECT_EQ(run("listConnections blendShape1.inputTarget[0].inputTargetGroup[3].inputTargetItem[6000]"
                  ".inputGeomTarget")
                  .asStringArray(),
              std::vector<std::string>{"frown|meshShape1"});
}

TEST_F(BlendShapeTest, CacheWrittenThenImported)
{
    TempFolder folder;
    ASSERT_FALSE(folder.path.empty());
    auto names = strings("cacheFile  -refresh -directory \"" + folder.path +
                         "\" -format OneFile -st 1 -et 10 -smr 1.0 -spm 1  -points body");
    // The transform was passed, but the answer is the shape's name, which also names the
    // description file.
    ASSERT_EQ(names, std::vector<std::string>{"bodyShape"});
    std::string description = folder.path + "/bodyShape.xml";
    EXPECT_TRUE(exists(description));

    // A skin first: the cache then feeds the skin's input.
    run("select -r hip knee body; newSkinCluster \"-toSelectedBones\"");
    std::string node =
        run("doImportCacheFile(\"" + description + "\",\"xml\",{\"|body|bodyShape\"}, {\"bodyShape\"});").asString();
    EXPECT_EQ("cacheFile1", node);
    EXPECT_EQ(strings("listConnections skinCluster1.input[0].inputGeometry"), std::vector<std::string>{"cacheFile1"});
    EXPECT_EQ(strings("cacheFile -q -descriptionFileName cacheFile1"), std::vector<std::string>{description});
    EXPECT_EQ(strings("cacheFile -q -f cacheFile1").size(), 2u);
    EXPECT_EQ(0, run("cacheFile -cfn cacheFile1 -q -chi bodyShape").asInt());
    // A name without a channel in the cache gives -1, not an error.
    EXPECT_EQ(-1, run("cacheFile -cfn cacheFile1 -q -chi hip").asInt());
    EXPECT_EQ("bodyShape", run("getAttr cacheFile1.channel[0];").asString());
    run("setAttr cacheFile1.enable  0;");
    EXPECT_EQ(0, run("getAttr cacheFile1.enable;").asInt());

    // Three refusals: a missing description, a folder never created, and a joint, which has no
    // points to cache.
    EXPECT_TRUE(fails("doImportCacheFile(\"" + folder.path + "/missing.xml\",\"xml\",{\"body\"}, {});"));
    EXPECT_TRUE(fails("cacheFile -directory \"" + folder.path + "/none\" -points body"));
    EXPECT_TRUE(fails("cacheFile -directory \"" + folder.path + "\" -points hip"));
}
