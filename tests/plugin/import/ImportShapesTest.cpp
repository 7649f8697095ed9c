/*
 * Checks how blend shapes and vertex caches of a file's meshes become host deformers. Both
 * fixtures start from the same small triangle, whose host geometry is created before the deformer
 * import under test is called. The shape tests follow weights from file percentages to host
 * fractions, keyed and still, and the removal of a deformer from a merged node. The cache tests
 * work in a temporary folder that stands for the scene's own, and read the commands the host
 * executed to see which cache file and channel were attached. The executed commands are therefore
 * cleared just before each cache import.
 */
#include "GeometryImportTestSupport.h"

#include "animation/fcurve/VFCurve.h"
#include "api/HFnAnimCurve.h"
#include "api/HFnBlendShapeDeformer.h"
#include "api/HDagPathArray.h"
#include "api/HFloatPointArray.h"
#include "scene/geometry/VQmtCache.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtVertexCacheDeformer.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtImporter.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using geometryimporttest::GeometryImportTest;

// One polygon over the points (0,0), (1,0) and (0,1), all at z = 0. The caller gets a mesh that is
// not yet attached to a node.
VQmtMesh* Triangle(VQmtSdkManager* manager)
{
    VQmtMesh* mesh = VQmtMesh::Create(manager, "tri");
    mesh->InitControlPoints(3);
    for (int i = 0; i < 3; ++i) {
        VQmtVector4 point(i == 1 ? 1.0 : 0.0, i == 2 ? 1.0 : 0.0, 0.0, 1.0);
        mesh->SetControlPointAt(point, i);
    }
    mesh->BeginPolygon(-1, -1, -1, true);
    for (int i = 0; i < 3; ++i)
        mesh->AddPolygon(i, -1);
    mesh->EndPolygon();
    return mesh;
}

// Adds a shape with the triangle's own x and y and with z = lift, so a point's z alone tells which
// shape it came from. The point count has to agree with Triangle.
void AddShape(VQmtSdkManager* manager, VQmtMesh* mesh, const char* name, double lift)
{
    VQmtShape* shape = VQmtShape::Create(manager, name);
    shape->InitControlPoints(3);
    for (int i = 0; i < 3; ++i) {
        VQmtVector4 point(i == 1 ? 1.0 : 0.0, i == 2 ? 1.0 : 0.0, lift, 1.0);
        shape->SetControlPointAt(point, i);
    }
    mesh->AddShape(shape, name);
}

// A triangle node "face" with the shapes Smile (lifted by 2) and Frown
// (lowered by 1), in the importer's scene whose current take is "Take 001".
class ShapeImportTest : public GeometryImportTest
{
protected:
    // Returns the mesh and hands its node back through the reference. The take is created on the
    // node before the scene makes it current, and the scene is given to the importer directly, as
    // no file is opened. The host geometry is left to the test, which can set weights first.
    VQmtMesh* Face(QmtHoxaNode*& node)
    {
        VQmtMesh* mesh = Triangle(mManager);
        AddShape(mManager, mesh, "Smile", 2.0);
        AddShape(mManager, mesh, "Frown", -1.0);
        node = MakeNode("face", mesh);
        VQmtScene* scene = VQmtScene::Create(mManager, "scene");
        scene->GetRootNode()->AddChild(node);
        node->CreateTakeNode(mTake);
        scene->SetCurrentTake(mTake);
        mImporter->mScene = scene;
        return mesh;
    }
    // Eight characters and the terminating null. The array is writable because it is also passed
    // on as a plain char pointer.
    char mTake[9] = "Take 001";
};

TEST_F(ShapeImportTest, ShapesBecomeHiddenTargetsOfOneNamedDeformerWithFractionWeights)
{
    QmtHoxaNode* node = nullptr;
    VQmtMesh* mesh = Face(node);
    char* take = mTake;
    // Passing true creates the missing channel of shape 0 in this take. Shape 1 gets none and so
    // stays without keys.
    VFCurve* weights = mesh->GetShapeChannel(0, true, take);
    ASSERT_NE(weights, nullptr);
    VTime second;
    second.SetSecondDouble(1.0);
    // KeyAdd returns the index of the key it made, which KeySet then fills: 0 percent at the start
    // and 50 percent after one second.
    weights->KeySet(weights->KeyAdd(VTime()), VTime(), 0.0f);
    weights->KeySet(weights->KeyAdd(second), second, 50.0f);
    mImporter->CreateMeshGeometry(node);

    mImporter->ImportShapeAnimation(*node);

    std::string text;
    ASSERT_TRUE(Run("ls -type blendShape", &text));
    // The deformer is named after the node, and the exact match also proves that the two shapes
    // share one deformer.
    EXPECT_EQ(text, "face_BlendShaper");
    for (const char* target : {"Smile", "Frown"})
        EXPECT_EQ(hoxa::HoxaTestHost::getNumber(std::string("|") + target + ".visibility"), 0.0) << target;
    HFloatPointArray points;
    // Frown was added with a lift of -1, so its third point lies at z = -1.
    HFnMesh(hoxa::HoxaTestHost::node("Frown|Frown")).getPoints(points);
    ASSERT_EQ(points.length(), 3u);
    EXPECT_FLOAT_EQ(points[2].z, -1.0f);
    HFnAnimCurve curve(hoxa::HoxaTestHost::plug("face_BlendShaper.weight[0]"));
    ASSERT_EQ(curve.numKeys(), 2u);
    // The second key's 50 percent arrives as 50 / 100 = 0.5.
    EXPECT_NEAR(curve.value(1), 0.5, 1e-6);
}

// A still weight is a percentage of the file and a fraction of the host,
// also when its channel exists in the take without keys.
TEST_F(ShapeImportTest, StillWeightsArePercentagesWithOrWithoutAnEmptyChannel)
{
    QmtHoxaNode* node = nullptr;
    VQmtMesh* mesh = Face(node);
    const char* take = mTake;
    mesh->SetDefaultShape(0, 40.0);
    mesh->SetDefaultShape(1, 100.0);
    // Shape 1 gets a channel without keys while shape 0 gets none, so the two default weights take
    // the two different routes: 40 becomes 0.4 and 100 becomes 1.
    ASSERT_NE(mesh->GetShapeChannel(1, true, take), nullptr);
    ASSERT_EQ(mesh->GetShapeChannel(1, false, take)->KeyGetCount(), 0);
    mImporter->CreateMeshGeometry(node);

    mImporter->ImportShapeAnimation(*node);

    EXPECT_NEAR(hoxa::HoxaTestHost::getNumber("face_BlendShaper.weight[0]"), 0.4, 1e-6);
    EXPECT_NEAR(hoxa::HoxaTestHost::getNumber("face_BlendShaper.weight[1]"), 1.0, 1e-6);
}

TEST_F(GeometryImportTest, MergedNodeWithoutShapesLosesItsDeformerAndFailuresAreReportedOnce)
{
    VQmtMesh* mesh = Triangle(mManager);
    QmtHoxaNode* node = MakeNode("face", mesh);
    mImporter->CreateMeshGeometry(node);
    // Extending works on a copy, so the node's own path still leads to its transform.
    HDagPath shape = *node->GetDagPath();
    shape.extendToShape();
    // The deformer is made directly in the host, while the file's mesh has no shapes. On a merged
    // node the import has to remove it.
    HFnBlendShapeDeformer().create(shape.node());
    node->mIsMerged = true;

    mImporter->ImportShapeAnimation(*node);
    std::string text;
    Run("ls -type blendShape", &text);
    EXPECT_EQ(text, "");

    mImporter->mBlendShapeFailedNodes.Add(node);
    QmtHoxaNode* other = MakeNode("b");
    mImporter->mBlendShapeFailedNodes.Add(other);
    mImporter->DisplayBlendShapeImportWarningDialog();
    // Two failed nodes give one entry that lists both. The text holds a backslash followed by n,
    // not real line breaks.
    EXPECT_EQ(Details(11), std::vector<std::string>{"        face, b\\n        \\n\\nMake sure the animation function "
                                                    "curves exist on these nodes.\\n"});
}

class CacheImportTest : public GeometryImportTest
{
protected:
    // The importer is given the name of a scene file in the new folder, which is what relative
    // cache names are resolved against. The file itself is never written. The base SetUp runs
    // first because it provides the importer and the manager used here.
    void SetUp() override
    {
        GeometryImportTest::SetUp();
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and not a literal.
        char pattern[] = "/tmp/cacheimportXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        mFolder = pattern;
        mkdir((mFolder + "/caches").c_str(), 0700);
        mImporter->mImporter = VQmtImporter::Create(mManager, "");
        mImporter->mImporter->Initialize((mFolder + "/a.qmt").c_str());
        ASSERT_EQ(std::string(mImporter->mImporter->GetFileName().Buffer()), mFolder + "/a.qmt");
    }
    void TearDown() override
    {
        GeometryImportTest::TearDown();
        std::system(("rm -rf '" + mFolder + "'").c_str());
    }

    // A point cache of three points over two frames.
    void WritePointCache(const std::string& path)
    {
        std::ofstream out(path, std::ios::binary);
        // Eleven letters and the terminating null make the 12 bytes of the signature. Five 4-byte
        // fields follow, so the header is 32 bytes long.
        out.write("POINTCACHE2", 12);
        const int32_t version = 1;
        const int32_t points = 3;
        const float start = 0.0f;
        const float rate = 1.0f;
        const int32_t samples = 2;
        out.write(reinterpret_cast<const char*>(&version), 4);
        out.write(reinterpret_cast<const char*>(&points), 4);
        out.write(reinterpret_cast<const char*>(&start), 4);
        out.write(reinterpret_cast<const char*>(&rate), 4);
        out.write(reinterpret_cast<const char*>(&samples), 4);
        // Two frames of three points with three coordinates each: 18 floats, or 72 bytes, from 0
        // up to 8.5.
        for (int i = 0; i < 2 * 3 * 3; ++i) {
            const float value = 0.5f * static_cast<float>(i);
            out.write(reinterpret_cast<const char*>(&value), 4);
        }
    }

    // Makes a triangle node with host geometry and then gives its mesh a cache deformer, so
    // creating the geometry never sees the cache. An empty channel means that none is named;
    // active decides whether the host's cache is enabled.
    QmtHoxaNode* CachedTriangle(const char* name, const char* cacheFile, const char* channel, bool active = true)
    {
        VQmtMesh* mesh = Triangle(mManager);
        QmtHoxaNode* node = MakeNode(name, mesh);
        mImporter->CreateMeshGeometry(node);
        VQmtCache* cache = VQmtCache::Create(mManager, "cache");
        cache->SetCacheFileName(cacheFile, "");
        VQmtVertexCacheDeformer* deformer = VQmtVertexCacheDeformer::Create(mManager, "deformer");
        deformer->SetCache(cache);
        deformer->SetCacheChannel(channel);
        deformer->SetActive(active);
        mesh->AddDeformer(deformer);
        return node;
    }

    std::string mFolder;
};

TEST_F(CacheImportTest, PointCacheBesideTheSceneIsConvertedAndAttached)
{
    WritePointCache(mFolder + "/caches/walk.pc2");
    // The file name uses a backslash, the channel is empty and the deformer is inactive; each of
    // the three shows up in the commands checked below.
    QmtHoxaNode* node = CachedTriangle("walker", "caches\\walk.pc2", "", false);
    QmtHoxaNode* root = MakeNode("root");
    root->AddChild(node);
    HDagPathArray cached;
    hoxa::HoxaTestHost::clearExecutedScripts();

    EXPECT_TRUE(mImporter->ImportCache(root, cached));

    EXPECT_EQ(cached.length(), 1u);
    std::ifstream description(mFolder + "/caches/walk.xml");
    EXPECT_TRUE(description.good());
    std::string call;
    std::string enable;
    for (const std::string& text : hoxa::HoxaTestHost::executedTexts()) {
        if (text.rfind("doImportCacheFile", 0) == 0)
            call = text;
        if (text.rfind("setAttr", 0) == 0)
            enable = text;
    }
    // The point cache itself is not attached but the xml description written beside it, under the
    // absolute path. The empty channel leaves the last list empty.
    EXPECT_EQ(call, "doImportCacheFile(\"" + mFolder + "/caches/walk.xml\",\"xml\",{\"|walker|mesh1\"}, {});");
    EXPECT_NE(enable.find(".enable\" 0;"), std::string::npos) << enable;
}

TEST_F(CacheImportTest, CachePathsOutsideTheSceneFolderAreRefused)
{
    // An absolute path, a path that starts by leaving the folder, and one that enters caches and
    // then goes up twice, ending one level above the scene folder.
    const char* refused[] = {"/etc/passwd.xml", "../outside.xml", "caches/../../outside.xml"};
    QmtHoxaNode* root = MakeNode("root");
    int n = 0;
    for (const char* path : refused)
        root->AddChild(CachedTriangle(("t" + std::to_string(n++)).c_str(), path, "ch\"; quit"));
    HDagPathArray cached;
    hoxa::HoxaTestHost::clearExecutedScripts();

    // Refused caches do not make the import fail: it returns true, attaches nothing, and reports
    // each of the three.
    EXPECT_TRUE(mImporter->ImportCache(root, cached));

    EXPECT_EQ(cached.length(), 0u);
    for (const std::string& text : hoxa::HoxaTestHost::executedTexts())
        EXPECT_EQ(text.find("doImportCacheFile"), std::string::npos) << text;
    EXPECT_EQ(Details(69).size(), 3u);
}

TEST_F(CacheImportTest, ChannelNamesAreQuoted)
{
    // An xml description is attached directly, so no point cache has to be converted here.
    std::ofstream(mFolder + "/run.xml") << "<cache/>";
    QmtHoxaNode* node = CachedTriangle("runner", "run.xml", "ch\"; quit");
    HDagPathArray cached;
    hoxa::HoxaTestHost::clearExecutedScripts();
    // The import starts at the cached node itself, so the start node is handled as well as its
    // children.
    mImporter->ImportCache(node, cached);
    std::string call;
    for (const std::string& text : hoxa::HoxaTestHost::executedTexts())
        if (text.rfind("doImportCacheFile", 0) == 0)
            call = text;
    // The quote inside the channel name is escaped, so the text after it stays part of one string
    // argument.
    EXPECT_EQ(call, "doImportCacheFile(\"" + mFolder + "/run.xml\",\"xml\",{\"|runner|mesh1\"}, {\"ch\\\"; quit\"});");
}

} // namespace
