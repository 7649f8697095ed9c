// Meshes that move through point caches, exported with their caches and
// read back: the caches the file references hold, at each frame, the
// points the host played.

#include "CacheRoundTripScene.h"

namespace {

using exporttest::CacheRoundTripTest;

TEST_F(CacheRoundTripTest, ReadBackCachesHoldTheHostsPointsAtEachFrame)
{
    BuildAndExport();
    VQmtScene* read = ReadBack(Path("walk.qmt"));
    for (const char* name : {"wave", "flag", "still"}) {
        SCOPED_TRACE(name);
        const std::string shape = std::string(name) + "Shape";
        QmtHoxaNode* node = Exported(read, name);
        ASSERT_NE(node, nullptr);
        ASSERT_NE(node->GetMesh(), nullptr);
        ASSERT_EQ(node->GetMesh()->GetDeformerCount(VQmtDeformer::eVERTEX_CACHE), 1);
        auto* deformer =
            static_cast<VQmtVertexCacheDeformer*>(node->GetMesh()->GetDeformer(0, VQmtDeformer::eVERTEX_CACHE));
        VQmtCache* cache = deformer->GetCache();
        ASSERT_NE(cache, nullptr);
        VString relative;
        VString absolute;
        cache->GetCacheFileName(relative, absolute);
        // Every cache now lies beside the file.
        EXPECT_EQ(std::string(relative.Buffer()).rfind("walk_qpc/", 0), 0u) << relative.Buffer();
        ASSERT_TRUE(cache->OpenFileForRead()) << cache->GetLastErrorString();
        EXPECT_DOUBLE_EQ(cache->GetSamplingFrameRate(), 24.0);
        const int channel = cache->GetChannelIndex(deformer->GetCacheChannel().Buffer());
        ASSERT_GE(channel, 0) << deformer->GetCacheChannel().Buffer();
        for (size_t f = 0; f < 3; ++f) {
            VTime time = FrameTime(kFrames[f]);
            std::vector<double> points(18);
            ASSERT_TRUE(cache->Read(channel, time, points.data(), 6)) << cache->GetLastErrorString();
            ExpectNear(mHostPoints[shape][f], points, "frame " + std::to_string(kFrames[f]));
        }
        EXPECT_TRUE(cache->CloseFile());
    }
    // The moving meshes moved, and flag follows wave.
    EXPECT_NE(mHostPoints["waveShape"][0], mHostPoints["waveShape"][2]);
    ExpectNear(mHostPoints["waveShape"][1], mHostPoints["flagShape"][1], "flag follows wave");
}

} // namespace
