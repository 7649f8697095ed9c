/*
 * Sends one fully configured patch through reset, assignment, cloning and a content stream, and
 * compares most results with one shared list of expectations. Configured() builds that patch and
 * ExpectConfigured() checks it, so a change to one needs the same change in the other. Objects are
 * created in the fixture's manager, which each test gets anew. The last test leaves patches aside
 * and checks cloning and type answers of the plain procedural geometry.
 */
#include "scene/geometry/VQmtPatch.h"

#include "GeometryTestSupport.h"
#include "scene/geometry/VQmtProceduralGeometry.h"

#include <gtest/gtest.h>

namespace {

class PatchTest : public ::testing::Test
{
protected:
    void SetUp() override { mManager.reset(VQmtSdkManager::Create()); }

    // A patch whose every member differs from its default.
    VQmtPatch* Configured()
    {
        VQmtPatch* patch = VQmtPatch::Create(mManager.get(), "patch");
        // A grid of 4 by 7 gives 28 control points, so index 27, written below, is the last one.
        // The grid has to be sized before that write.
        patch->InitControlPoints(4, VQmtPatch::eBezier, 7, VQmtPatch::eBSpline);
        patch->SetStep(3, 5);
        patch->SetClosed(true, false);
        patch->SetUCapped(false, true);
        patch->SetVCapped(true, false);
        patch->SetSurfaceMode(VQmtGeometry::eLOW);
        patch->GetControlPoints()[27] = VQmtVector4(1, 2, 3, 0.5);
        return patch;
    }

    // The flag is a parameter because assignment and cloning carry the closed state over, while a
    // trip through a content stream does not.
    static void ExpectConfigured(const VQmtPatch& patch, bool closed)
    {
        EXPECT_EQ(patch.GetUType(), VQmtPatch::eBezier);
        EXPECT_EQ(patch.GetVType(), VQmtPatch::eBSpline);
        EXPECT_EQ(patch.GetUCount(), 4);
        EXPECT_EQ(patch.GetVCount(), 7);
        EXPECT_EQ(patch.GetUStep(), 3);
        EXPECT_EQ(patch.GetVStep(), 5);
        EXPECT_EQ(patch.GetUClosed(), closed);
        EXPECT_FALSE(patch.GetUCappedBottom());
        EXPECT_TRUE(patch.GetUCappedTop());
        EXPECT_TRUE(patch.GetVCappedBottom());
        EXPECT_FALSE(patch.GetVCappedTop());
        EXPECT_EQ(patch.GetSurfaceMode(), VQmtGeometry::eLOW);
        // This stops the helper before index 27 is read from an array that turned out shorter. It
        // returns from the helper only, and the calling test goes on.
        ASSERT_EQ(patch.GetControlPointsCount(), 28);
        EXPECT_EQ(patch.GetControlPoints()[27], VQmtVector4(1, 2, 3, 0.5));
        // The fourth component is checked by itself, so it is covered whatever the vector
        // comparison above takes into account.
        EXPECT_EQ(patch.GetControlPoints()[27][3], 0.5);
    }

    GeometryManagerPtr mManager;
};

TEST_F(PatchTest, NewPatchHasTheDefaults)
{
    VQmtPatch* patch = VQmtPatch::Create(mManager.get(), "patch");
    EXPECT_EQ(patch->GetUType(), VQmtPatch::eLinear);
    EXPECT_EQ(patch->GetVType(), VQmtPatch::eLinear);
    EXPECT_EQ(patch->GetUCount() + patch->GetVCount() + patch->GetUStep() + patch->GetVStep(), 0);
    EXPECT_FALSE(patch->GetUClosed() || patch->GetVClosed() || patch->GetUCappedBottom() || patch->GetUCappedTop() ||
                 patch->GetVCappedBottom() || patch->GetVCappedTop());
    EXPECT_EQ(patch->GetSurfaceMode(), VQmtGeometry::eHIGH);
    EXPECT_EQ(patch->GetTypeName(), "Patch");
    EXPECT_EQ(patch->GetAttributeType(), 6);

    // Reset() returns the patch it was called on, so the address of the result can be kept. The
    // configured values have to give way to the defaults, for example eLOW to eHIGH.
    VQmtPatch* reset = &Configured()->Reset();
    EXPECT_EQ(reset->GetUType(), VQmtPatch::eLinear);
    EXPECT_FALSE(reset->GetVCappedBottom());
    EXPECT_EQ(reset->GetSurfaceMode(), VQmtGeometry::eHIGH);
}

TEST_F(PatchTest, AssignmentAndCloneCopyEveryMember)
{
    VQmtPatch* copy = VQmtPatch::Create(mManager.get(), "copy");
    *copy = *Configured();
    ExpectConfigured(*copy, true);
    VQmtPatch* clone = Configured()->TypedClone(nullptr, VQmtObject::eFullClone);
    ASSERT_NE(clone, nullptr);
    ExpectConfigured(*clone, true);
    // Clone kind 0 gives a null result for a patch, not a partial copy.
    EXPECT_EQ(Configured()->TypedClone(nullptr, static_cast<VQmtObject::ECloneType>(0)), nullptr);
}

TEST_F(PatchTest, ContentStreamRoundTripLeavesTheClosedFlags)
{
    GeometryContentStream stream;
    VQmtPatch* source = Configured();
    ASSERT_TRUE(source->ContentWriteTo(stream));
    int pointCount = 0;
    // The count occupies bytes 32 to 35, so a longer stream is needed for the copy below to stay
    // inside the buffer.
    ASSERT_GT(stream.mBytes.size(), 36u);
    memcpy(&pointCount, stream.mBytes.data() + 32, sizeof(pointCount));
    EXPECT_EQ(pointCount, 28) << "32 bytes of the patch's own, then the geometry's point count";

    VQmtPatch* read = VQmtPatch::Create(mManager.get(), "read");
    ASSERT_TRUE(read->ContentReadFrom(stream));
    // The source was closed in U, but the patch read back still has the false it was created with.
    ExpectConfigured(*read, false);

    // Every short write and every short read fails.
    for (size_t limit : {size_t(0), size_t(10), size_t(27), size_t(31), size_t(40)}) {
        // Limits 0, 10, 27 and 31 stop inside the patch's own 32 bytes. Limit 40 stops 4 bytes
        // after the point count, which ends at byte 36.
        GeometryContentStream full;
        full.mWriteLimit = limit;
        EXPECT_FALSE(source->ContentWriteTo(full)) << limit;
        GeometryContentStream cut;
        cut.mBytes.assign(stream.mBytes.begin(), stream.mBytes.begin() + static_cast<long>(limit));
        EXPECT_FALSE(VQmtPatch::Create(mManager.get(), "")->ContentReadFrom(cut)) << limit;
    }
}

TEST_F(PatchTest, ProceduralGeometryClonesAsAGeometry)
{
    VQmtProceduralGeometry* geometry = VQmtProceduralGeometry::Create(mManager.get(), "procedural");
    geometry->InitControlPoints(2);
    VQmtObject* clone = geometry->Clone(nullptr, VQmtObject::eFullClone);
    // Proves the clone's real type before the static_cast below relies on it.
    ASSERT_NE(dynamic_cast<VQmtProceduralGeometry*>(clone), nullptr);
    EXPECT_EQ(static_cast<VQmtProceduralGeometry*>(clone)->GetControlPointsCount(), 2);
    // The plain geometry answers with a generic name and type 0, where a patch answers "Patch" and
    // 6.
    EXPECT_EQ(geometry->GetTypeName(), "NodeAttribute");
    EXPECT_EQ(geometry->GetAttributeType(), 0);
    EXPECT_EQ(geometry->Clone(nullptr, static_cast<VQmtObject::ECloneType>(3)), nullptr);
}

} // namespace
