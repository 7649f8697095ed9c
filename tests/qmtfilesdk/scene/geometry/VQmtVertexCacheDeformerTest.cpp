/*
 * Checks a deformer's active flag, its channel name and its link to a cache object. The cache is
 * held as a source connection of the deformer's root property, so the tests can connect and count
 * caches there without going through SetCache(). Cloning copies the two settings but links the
 * clone to the same cache.
 */
#include "scene/geometry/VQmtVertexCacheDeformer.h"

#include "GeometryTestSupport.h"
#include "scene/geometry/VQmtCache.h"

#include <gtest/gtest.h>

namespace {

class VertexCacheDeformerTest : public ::testing::Test
{
protected:
    void SetUp() override { mManager.reset(VQmtSdkManager::Create()); }
    GeometryManagerPtr mManager;
};

TEST_F(VertexCacheDeformerTest, NewDeformerIsActiveWithoutChannelOrCache)
{
    VQmtVertexCacheDeformer* deformer = VQmtVertexCacheDeformer::Create(mManager.get(), "d");
    EXPECT_TRUE(deformer->IsActive());
    EXPECT_STREQ("", deformer->GetCacheChannel().Buffer());
    EXPECT_EQ(nullptr, deformer->GetCache());
    deformer->SetActive(false);
    deformer->SetCacheChannel("points");
    EXPECT_FALSE(deformer->IsActive());
    EXPECT_STREQ("points", deformer->GetCacheChannel().Buffer());
}

TEST_F(VertexCacheDeformerTest, SetCacheKeepsExactlyOneCache)
{
    VQmtVertexCacheDeformer* deformer = VQmtVertexCacheDeformer::Create(mManager.get(), "d");
    VQmtCache* a = VQmtCache::Create(mManager.get(), "a");
    VQmtCache* b = VQmtCache::Create(mManager.get(), "b");
    VQmtCache* c = VQmtCache::Create(mManager.get(), "c");
    // Connecting directly gets round the replacing done by SetCache() and leaves two caches at
    // once. GetCache() then answers with a, the one connected first.
    deformer->GetRootProperty().ConnectSrcObject(a);
    deformer->GetRootProperty().ConnectSrcObject(b);
    deformer->SetCache(nullptr);
    EXPECT_EQ(a, deformer->GetCache()) << "null changes nothing";
    // Both earlier caches have to go, which brings the count from 2 to 1 with c as the only one
    // left.
    deformer->SetCache(c);
    EXPECT_EQ(1, deformer->GetRootProperty().GetSrcObjectCount(VQmtCache::ClassId));
    EXPECT_EQ(c, deformer->GetCache());
    deformer->ClearCacheConnections();
    EXPECT_EQ(nullptr, deformer->GetCache());
}

TEST_F(VertexCacheDeformerTest, AFullCloneSharesTheCacheAndCopiesTheSettings)
{
    VQmtVertexCacheDeformer* deformer = VQmtVertexCacheDeformer::Create(mManager.get(), "d");
    VQmtCache* cache = VQmtCache::Create(mManager.get(), "a");
    deformer->SetCache(cache);
    deformer->SetActive(false);
    deformer->SetCacheChannel("points");
    auto* clone = static_cast<VQmtVertexCacheDeformer*>(deformer->Clone(nullptr, VQmtObject::eFullClone));
    ASSERT_NE(nullptr, clone);
    // The same pointer means the clone is connected to the existing cache, so a change to that
    // cache is seen by both deformers.
    EXPECT_EQ(cache, clone->GetCache());
    EXPECT_FALSE(clone->IsActive());
    EXPECT_STREQ("points", clone->GetCacheChannel().Buffer());
    EXPECT_STREQ("d", clone->GetName());
    EXPECT_EQ(nullptr, deformer->Clone(nullptr, static_cast<VQmtObject::ECloneType>(0)));
}

} // namespace
