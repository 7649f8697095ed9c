/*
 * Checks that the curve filter objects made through an SDK manager behave as thin wrappers around
 * the filters they carry. Each test gets its own manager from the fixture, creates objects in it,
 * and destroys them before the fixture destroys the manager. The tests cover class registration,
 * forwarding of calls and errors, the inert answers of an object of the base class, and settings
 * that read back as written.
 */
#include "animation/fcurve/VFCurve.h"
#include "animation/filterobjects/VQmtVFCurveFilterConstantKeyReducer.h"
#include "animation/filterobjects/VQmtVFCurveFilterMatrixConverter.h"
#include "animation/filterobjects/VQmtVFCurveFilterResample.h"
#include "animation/filterobjects/VQmtVFCurveFilterUnroll.h"
#include "animation/filterobjects/VQmtVFCurveFilters.h"
#include "object/VQmtSdkManager.h"

#include <gtest/gtest.h>

namespace {
class FilterObjects : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A null manager is a fatal failure here, so gtest skips the test body and the tests can
        // use mManager unchecked.
        mManager = VQmtSdkManager::Create();
        ASSERT_NE(mManager, nullptr);
    }
    void TearDown() override { mManager->Destroy(); }

    VQmtSdkManager* mManager = nullptr;
};
} // namespace

TEST_F(FilterObjects, TheManagerRegistersTheFilterClasses)
{
    const kQmtClassId base = mManager->FindClass("VQmtVFCurveFilters");
    ASSERT_TRUE(base.IsValid());
    for (const char* name : {"VQmtVFCurveFilterConstantKeyReducer", "VQmtVFCurveFilterMatrixConverter",
                             "VQmtVFCurveFilterResample", "VQmtVFCurveFilterUnroll"}) {
        const kQmtClassId id = mManager->FindClass(name);
        ASSERT_TRUE(id.IsValid()) << name;
        // Is() follows the class parentage, so this fails for a class registered under another
        // parent.
        EXPECT_TRUE(id.Is(base)) << name;
    }
}

TEST_F(FilterObjects, ResampleObjectForwardsToItsFilter)
{
    VQmtVFCurveFilterResample* object = VQmtVFCurveFilterResample::Create(mManager, "resample");
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->GetName(), "FCurve Resample");
    VTime frame;
    frame.SetTime(0, 0, 0, 1);
    EXPECT_EQ(object->GetPeriodTime(), frame);
    EXPECT_TRUE(object->Is(VQmtVFCurveFilters::ClassId));
    EXPECT_EQ(object->TypedClone(nullptr, VQmtObject::eFullClone), nullptr);

    VFCurve empty;
    // Calling through the base pointer shows that the overrides are reached: the base class alone
    // would answer -1 and null, as PlainObjectAnswersNothing expects.
    VQmtVFCurveFilters* base = object;
    EXPECT_FALSE(base->Apply(empty));
    EXPECT_EQ(base->GetLastErrorID(), 1);
    EXPECT_STREQ(base->GetLastErrorString(), "Bad Interval");
    object->Destroy();
}

TEST_F(FilterObjects, PlainObjectAnswersNothing)
{
    VQmtVFCurveFilters* plain = VQmtVFCurveFilters::Create(mManager, "plain");
    ASSERT_NE(plain, nullptr);
    // Nonzero, so that reading 0 back below proves the setters dropped the value.
    VTime t(42);
    plain->SetStartTime(t);
    plain->SetStopTime(t);
    EXPECT_EQ(plain->GetStartTime().Get(), 0);
    EXPECT_EQ(plain->GetStopTime().Get(), 0);
    EXPECT_EQ(plain->GetName(), nullptr);
    VFCurve curve;
    EXPECT_EQ(plain->GetStartKey(curve), 0);
    EXPECT_FALSE(plain->Apply(curve));
    EXPECT_FALSE(plain->NeedApply(curve));
    EXPECT_EQ(plain->GetLastErrorID(), -1);
    EXPECT_EQ(plain->GetLastErrorString(), nullptr);
    EXPECT_EQ(plain->GetError().GetLastErrorID(), -1);
    plain->Destroy();
}

TEST_F(FilterObjects, SettingsPassThrough)
{
    auto* reducer = VQmtVFCurveFilterConstantKeyReducer::Create(mManager, "reducer");
    auto* unroll = VQmtVFCurveFilterUnroll::Create(mManager, "unroll");
    auto* converter = VQmtVFCurveFilterMatrixConverter::Create(mManager, "converter");
    ASSERT_NE(reducer, nullptr);
    ASSERT_NE(unroll, nullptr);
    ASSERT_NE(converter, nullptr);
    reducer->SetKeepOneKey(true);
    EXPECT_TRUE(reducer->GetKeepOneKey());
    // 0.5 has an exact binary form, so the exact comparison is sound.
    unroll->SetQualityTolerance(0.5);
    EXPECT_EQ(unroll->GetQualityTolerance(), 0.5);
    VQmtXMatrix m;
    // The cast gives the elements as a flat array of doubles. One marked element, read back into a
    // separate matrix, shows that the converter kept the values.
    static_cast<double*>(m)[12] = 3.0;
    converter->SetSourceMatrix(VFCurveFilterMatrixConverter::eMatrixInner, m);
    VQmtXMatrix read;
    converter->GetSourceMatrix(VFCurveFilterMatrixConverter::eMatrixInner, read);
    EXPECT_EQ(static_cast<double*>(read)[12], 3.0);
    EXPECT_STREQ(converter->GetName(), "FCurve Matrix Converter");
    reducer->Destroy();
    unroll->Destroy();
    converter->Destroy();
}
