/*
 * Checks a NURB surface whose knot and multiplicity arrays are made by InitControlPoints from the
 * orders, point counts and forms given for U and V. The tests cover a new surface, the count
 * formulas, and copying by assignment and by clone. SetOrder comes before InitControlPoints
 * throughout, because the order is part of the knot count.
 */
#include "scene/geometry/VQmtNurb.h"

#include "GeometryTestSupport.h"

#include <gtest/gtest.h>

namespace {

class NurbTest : public ::testing::Test
{
protected:
    void SetUp() override { mManager.reset(VQmtSdkManager::Create()); }

    GeometryManagerPtr mManager;
};

TEST_F(NurbTest, NewSurfaceHasTheDefaults)
{
    VQmtNurb* nurb = VQmtNurb::Create(mManager.get(), "nurb");
    ASSERT_NE(nurb, nullptr);
    EXPECT_EQ(nurb->GetUType(), VQmtNurb::eOpen);
    EXPECT_EQ(nurb->GetVType(), VQmtNurb::eOpen);
    EXPECT_EQ(nurb->GetUKnotVector(), nullptr);
    EXPECT_EQ(nurb->GetVMultiplicityVector(), nullptr);
    EXPECT_EQ(nurb->GetSurfaceMode(), VQmtGeometry::eHIGH);
    EXPECT_FALSE(nurb->GetApplyFlipUV());
    EXPECT_FALSE(nurb->GetApplyFlipLinks());
    // Without an order and points there are no spans to count, and -1 marks that state.
    EXPECT_EQ(nurb->GetUSpanCount(), -1);
    EXPECT_EQ(nurb->GetAttributeType(), VQmtNodeAttribute::eNurb);
    EXPECT_EQ(nurb->GetTypeName(), "Nurb");
}

TEST_F(NurbTest, CountsFollowOrderAndForm)
{
    struct Case
    {
        unsigned int order;
        int count;
        VQmtNurb::ENurbType form;
        int knots;
        int spans;
    };
    // Open gives points + order knots: 5 + 4 = 9, with 5 - 4 + 1 = 2 spans. Closed adds one to
    // both, 10 and 3. Periodic gives points + 2 * order - 1 knots, 6 + 6 - 1 = 11, and one span
    // per point. The form value 7 is counted as open: 3 + 2 = 5 knots and 3 - 2 + 1 = 2 spans.
    const Case cases[] = {
        {4, 5, VQmtNurb::eOpen, 9, 2},
        {3, 6, VQmtNurb::ePeriodic, 11, 6},
        {4, 5, VQmtNurb::eClosed, 10, 3},
        {2, 3, static_cast<VQmtNurb::ENurbType>(7), 5, 2},
    };
    for (const Case& c : cases) {
        VQmtNurb* nurb = VQmtNurb::Create(mManager.get(), "");
        nurb->SetOrder(c.order, 2);
        nurb->InitControlPoints(c.count, c.form, 2, VQmtNurb::eOpen);
        EXPECT_EQ(nurb->GetControlPointsCount(), 2 * c.count);
        EXPECT_EQ(nurb->GetUKnotCount(), c.knots) << "form " << c.form;
        EXPECT_EQ(nurb->GetUSpanCount(), c.spans) << "form " << c.form;
        EXPECT_EQ(nurb->GetVKnotCount(), 4);
        ASSERT_NE(nurb->GetUKnotVector(), nullptr);
        ASSERT_NE(nurb->GetUMultiplicityVector(), nullptr);
        // The multiplicity array has an entry per control point in its direction, not per knot,
        // and starts at 1.
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(nurb->GetUMultiplicityVector()[i], 1);
        }
    }

    VQmtNurb* nurb = VQmtNurb::Create(mManager.get(), "");
    nurb->SetOrder(4, 3);
    nurb->InitControlPoints(5, VQmtNurb::eOpen, 6, VQmtNurb::ePeriodic);
    EXPECT_EQ(nurb->GetControlPointsCount(), 30);
    EXPECT_EQ(nurb->GetVKnotCount(), 11);
    EXPECT_EQ(nurb->GetVSpanCount(), 6);

    // Counts that describe no surface make no arrays.
    nurb->SetOrder(0, 0);
    // This surface held 30 points a moment ago, so the null pointers also show that the earlier U
    // arrays do not outlive a refused size.
    nurb->InitControlPoints(-3, VQmtNurb::eOpen, 4, VQmtNurb::eOpen);
    EXPECT_EQ(nurb->GetControlPointsCount(), 0);
    EXPECT_EQ(nurb->GetUKnotVector(), nullptr);
    EXPECT_EQ(nurb->GetUMultiplicityVector(), nullptr);
}

TEST_F(NurbTest, AssignmentCopiesEverythingIntoArraysOfItsOwn)
{
    VQmtNurb* source = VQmtNurb::Create(mManager.get(), "source");
    source->SetOrder(3, 2);
    source->SetStep(7, 8);
    source->SetSurfaceMode(VQmtGeometry::eLOW);
    source->SetApplyFlipUV(true);
    source->InitControlPoints(3, VQmtNurb::eClosed, 2, VQmtNurb::eOpen);
    // U knots run 0, 0.5, 1 and so on, V knots 10, 11, 12, 13. The ranges do not meet, so a copy
    // that swapped the directions would fail.
    for (int i = 0; i < source->GetUKnotCount(); ++i) {
        source->GetUKnotVector()[i] = 0.5 * i;
    }
    for (int i = 0; i < source->GetVKnotCount(); ++i) {
        source->GetVKnotVector()[i] = 10.0 + i;
    }
    source->GetUMultiplicityVector()[1] = 3;
    source->GetVMultiplicityVector()[0] = 2;
    VQmtVector4 point(1, 2, 3, 0.5);
    source->SetControlPointAt(point, 4);

    VQmtNurb* copy = VQmtNurb::Create(mManager.get(), "copy");
    // The source leaves this flag false. Setting it on the target first shows that assignment also
    // overwrites with false.
    copy->SetApplyFlipLinks(true);
    *copy = *source;
    EXPECT_EQ(copy->GetUOrder(), 3u);
    EXPECT_EQ(copy->GetVOrder(), 2u);
    EXPECT_EQ(copy->GetUStep(), 7);
    EXPECT_EQ(copy->GetVStep(), 8);
    EXPECT_EQ(copy->GetUType(), VQmtNurb::eClosed);
    EXPECT_EQ(copy->GetSurfaceMode(), VQmtGeometry::eLOW);
    EXPECT_TRUE(copy->GetApplyFlipUV());
    EXPECT_FALSE(copy->GetApplyFlipLinks());
    ASSERT_EQ(copy->GetControlPointsCount(), 6);
    EXPECT_EQ(copy->GetControlPoints()[4], point);
    EXPECT_EQ(copy->GetControlPoints()[4][3], 0.5);
    // Separate arrays matter as much as equal values: with a shared one, writing a knot of the
    // copy would change the source.
    ASSERT_NE(copy->GetUKnotVector(), source->GetUKnotVector());
    for (int i = 0; i < copy->GetUKnotCount(); ++i) {
        EXPECT_EQ(copy->GetUKnotVector()[i], 0.5 * i);
    }
    for (int i = 0; i < copy->GetVKnotCount(); ++i) {
        EXPECT_EQ(copy->GetVKnotVector()[i], 10.0 + i);
    }
    EXPECT_NE(copy->GetUMultiplicityVector(), source->GetUMultiplicityVector());
    EXPECT_EQ(copy->GetUMultiplicityVector()[1], 3);
    EXPECT_EQ(copy->GetVMultiplicityVector()[0], 2);

    VQmtNurb* clone = source->TypedClone(nullptr, VQmtObject::eFullClone);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetVKnotVector()[1], 11.0);
    EXPECT_EQ(source->Clone(nullptr, static_cast<VQmtObject::ECloneType>(3)), nullptr);

    // The copy holds knots, points and the low surface mode by now, so each value checked below
    // has to be put back by Reset.
    copy->Reset();
    EXPECT_EQ(copy->GetUKnotVector(), nullptr);
    EXPECT_EQ(copy->GetUCount(), 0);
    EXPECT_EQ(copy->GetSurfaceMode(), VQmtGeometry::eHIGH);
}

} // namespace
