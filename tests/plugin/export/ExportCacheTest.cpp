// Geometry caches: the host writes the cached objects of the chosen set
// beside the exported file, and the scene references them.

#include "GeometryTestHost.h"

#include "scene/geometry/VQmtCache.h"
#include "scene/geometry/VQmtVertexCacheDeformer.h"
#include "testapi/HoxaTestHost.h"

#include <sys/stat.h>

namespace {

using exporttest::GeometryExportTest;
using hoxa::HoxaTestHost;

// Option that holds the name of the set to cache. It sits below the PointCache switch, which
// ChooseSet turns on as well.
const char kCacheSetPath[] = "Export|IncludeGrp|Animation|PointCache|SelectionSetNameAsPointCache";

// Adds to the geometry fixture the choice of a cache set and two probes: whether a folder exists,
// and how many cache-writing commands the host has run. The count covers what ran since the
// executed scripts were last cleared, so a test clears them just before the step it measures.
class CacheExportTest : public GeometryExportTest
{
protected:
    void ChooseSet(const std::string& name)
    {
        mSettings->SetBoolProp("Export|IncludeGrp|Animation|PointCache", true);
        VQmtProperty option = mSettings->GetProperty(kCacheSetPath);
        ASSERT_TRUE(option.IsValid());
        // The option is an enum, so the name is added to its values before it is selected. The
        // read back at the end proves that the selection took, even for a blank or oddly quoted
        // name.
        option.AddEnumValue(name.c_str());
        mSettings->SetEnumProp(kCacheSetPath, VString(name.c_str()));
        ASSERT_EQ(std::string(mSettings->GetEnumProp(kCacheSetPath, VString("")).Buffer()), name);
    }

    static bool IsFolder(const std::string& path)
    {
        // The braces zero the structure, and the struct keyword is needed because stat is also the
        // name of the function called below.
        struct stat st
        {
        };
        return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }

    // Cache commands that write caches (not queries).
    static int CacheCommands()
    {
        int count = 0;
        // A text counts when it begins with "cacheFile " and has no " -q" in it. So cacheFile -dir
        // ... adds one, while a query or createNode cacheFile adds nothing.
        for (const std::string& text : HoxaTestHost::executedTexts())
            count += text.rfind("cacheFile ", 0) == 0 && text.find(" -q") == std::string::npos ? 1 : 0;
        return count;
    }
};

// Follows one set member through a whole export: first the reference in the exporter's scene, then
// the folder on disk, then the reference and files after reading back.
TEST_F(CacheExportTest, MemberOfTheSetIsCachedBesideTheFileAndReadsBack)
{
    MakeTwoQuads("wave");
    ASSERT_TRUE(Run("sets -name cacheSet wave"));
    ASSERT_TRUE(Run("playbackOptions -min 1 -max 5"));
    ChooseSet("cacheSet");
    const std::string path = Path("walk.qmt");
    {
        QmtHoxaExport exporter(mManager);
        ASSERT_TRUE(exporter.Export(path.c_str(), WriterId("QMT binary (*.qmt)")));
        // Written with the path from the file's folder.
        QmtHoxaNode* written = Exported(exporter.mScene, "wave");
        // The assertion guards the GetMesh call that follows.
        ASSERT_NE(written, nullptr);
        auto* deformer =
            static_cast<VQmtVertexCacheDeformer*>(written->GetMesh()->GetDeformer(0, VQmtDeformer::eVERTEX_CACHE));
        ASSERT_NE(deformer, nullptr);
        VString relative;
        VString absolute;
        deformer->GetCache()->GetCacheFileName(relative, absolute);
        // The folder takes its name from the exported file, walk.qmt giving walk_qpc, and the
        // cache takes the name of the shape, not of its transform.
        EXPECT_STREQ(relative.Buffer(), "walk_qpc/waveShape.xml");
        EXPECT_STREQ(absolute.Buffer(), Path("walk_qpc/waveShape.xml").c_str());
    }
    EXPECT_TRUE(IsFolder(Path("walk_qpc")));

    VQmtScene* read = ReadBack(path);
    QmtHoxaNode* wave = Exported(read, "wave");
    ASSERT_NE(wave, nullptr);
    ASSERT_NE(wave->GetMesh(), nullptr);
    ASSERT_EQ(wave->GetMesh()->GetDeformerCount(VQmtDeformer::eVERTEX_CACHE), 1);
    auto* deformer =
        static_cast<VQmtVertexCacheDeformer*>(wave->GetMesh()->GetDeformer(0, VQmtDeformer::eVERTEX_CACHE));
    EXPECT_TRUE(deformer->IsActive());
    VQmtCache* cache = deformer->GetCache();
    ASSERT_NE(cache, nullptr);
    VString relative;
    VString absolute;
    cache->GetCacheFileName(relative, absolute);
    EXPECT_STREQ(relative.Buffer(), "walk_qpc/waveShape.xml");
    EXPECT_EQ(cache->GetCacheFileFormat(), VQmtCache::eChannelCache);
    // The host wrote the description and the data beside the file.
    struct stat st
    {
    };
    EXPECT_EQ(stat(Path("walk_qpc/waveShape.xml").c_str(), &st), 0);
    EXPECT_EQ(stat(Path("walk_qpc/waveShape.hc").c_str(), &st), 0);
    EXPECT_STREQ(deformer->GetCacheChannel().Buffer(), "waveShape");
}

// The second name holds quotes and semicolons that would end a quoted argument and delete wave if
// the name were pasted into a script as it stands. For both names the export must leave the host
// unchanged, write no cache and still deliver the mesh.
TEST_F(CacheExportTest, SetNamesNeverRunAsCommandsAndABlankNamesNoSet)
{
    const std::string names[] = {" ", "x\" wave; delete wave; sets -im \"y"};
    for (const std::string& name : names) {
        // Host scene and exporter are both dropped for each name, so the second pass doesn't start
        // from what the first one left.
        HoxaTestHost::reset();
        mExport.reset();
        MakeTwoQuads("wave");
        ChooseSet(name);
        // Cleared after the setup, so that the count below covers the export steps alone.
        HoxaTestHost::clearExecutedScripts();
        const std::string before = HoxaTestHost::dump();
        BuildGeometry();
        Exporter().ExportCache(Exporter().mRootNode, VString(Path("walk.qmt").c_str()));
        EXPECT_EQ(HoxaTestHost::dump(), before) << name;
        EXPECT_EQ(CacheCommands(), 0) << name;
        EXPECT_NE(Mesh("wave"), nullptr) << name;
        HDagPath path;
        HDagPath::getAPathTo(HoxaTestHost::node("wave"), path);
        EXPECT_FALSE(IsInVertexCacheSet(path)) << name;
    }
}

TEST_F(CacheExportTest, AnExistingCacheIsCopiedBesideTheFileAndReferenced)
{
    MakeTwoQuads("wave");
    // The set is empty, so wave gets its cache through the node upstream of its shape and not
    // through membership.
    ASSERT_TRUE(Run("sets -empty -name cacheSet"));
    // A cache the host wrote elsewhere, read by a cache node upstream of
    // the shape.
    const std::string elsewhere = Path("elsewhere");
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
    std::string written;
    // The command's result is stored in written. It names the files on disk, so it also goes into
    // the cache node and into the expected paths below.
    ASSERT_TRUE(Run("cacheFile -dir \"" + elsewhere + "\" -st 1 -et 3 -points waveShape", &written));
    ASSERT_TRUE(Run("createNode cacheFile -n waveCache"));
    HoxaTestHost::setValue("waveCache.cachePath", elsewhere);
    HoxaTestHost::setValue("waveCache.cacheName", written);
    HoxaTestHost::setValue("waveCache.channel[0]", "waveShape");
    // The shape is given an input attribute first, because the connection that puts the cache node
    // upstream needs a plug to end on.
    HoxaTestHost::addAttributes("waveShape", "cacheInput/cin:generic");
    HoxaTestHost::connect("waveCache.outCacheData[0]", "waveShape.cacheInput");
    ChooseSet("cacheSet");
    // The cacheFile command run above to prepare the cache would itself count as one write, so the
    // record is emptied before the export.
    HoxaTestHost::clearExecutedScripts();
    BuildGeometry();
    Exporter().ExportCache(Exporter().mRootNode, VString(Path("walk.qmt").c_str()));
    // No new cache was written; the files came over.
    EXPECT_EQ(CacheCommands(), 0);
    struct stat st
    {
    };
    // The copies keep the name the cache had in its old folder, while the channel checked below is
    // still the shape's.
    EXPECT_EQ(stat((Path("walk_qpc/") + written + ".xml").c_str(), &st), 0);
    EXPECT_EQ(stat((Path("walk_qpc/") + written + ".hc").c_str(), &st), 0);
    VQmtMesh* mesh = Mesh("wave");
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetDeformerCount(VQmtDeformer::eVERTEX_CACHE), 1);
    auto* deformer = static_cast<VQmtVertexCacheDeformer*>(mesh->GetDeformer(0, VQmtDeformer::eVERTEX_CACHE));
    EXPECT_TRUE(deformer->IsActive());
    EXPECT_STREQ(deformer->GetCacheChannel().Buffer(), "waveShape");
    VString relative;
    VString absolute;
    deformer->GetCache()->GetCacheFileName(relative, absolute);
    EXPECT_EQ(std::string(relative.Buffer()), "walk_qpc/" + written + ".xml");
}

} // namespace
