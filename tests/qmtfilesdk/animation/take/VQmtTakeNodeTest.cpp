/*
 * Checks a take node from its empty root through curve lookups, copying, error state, teardown and
 * rotation of the translation. Several tests first build the Transform tree under the root, then
 * reach its curves through the take's getters and put keys or plain values on them. A lookup that
 * finds nothing returns null and leaves an error in that take, so the order of lookups and error
 * checks matters within a test.
 */
#include "TakeNodeTestSupport.h"

namespace {
VTime Seconds(double seconds)
{
    VTime time;
    time.SetSecondDouble(seconds);
    return time;
}

} // namespace

TEST(VQmtTakeNode, NewNodeHasAnEmptyRoot)
{
    VQmtTakeNode take("Take 001");
    EXPECT_STREQ(take.GetName(), "Take 001");
    ASSERT_NE(take.GetVFCurveNode(), nullptr);
    EXPECT_STREQ(take.GetVFCurveNode()->GetName(), "Defaults");
    EXPECT_EQ(take.GetVFCurveNode()->GetCount(), 0);
    // No error reads as -1, because 0 is already a real error: the failed lookup below sets it.
    EXPECT_EQ(take.GetLastErrorID(), -1);
    EXPECT_EQ(take.GetTranslationX(), nullptr);
    EXPECT_EQ(take.GetLastErrorID(), 0);
    EXPECT_STREQ(take.GetLastErrorString(), "Curve not found");
    // With no names given the lookup ends at the root itself, so it yields null until the root
    // gets a curve of its own. The cast picks the overload that takes a string.
    EXPECT_EQ(take.GetVFCurve(nullptr, nullptr, static_cast<const char*>(nullptr)), nullptr);
    take.GetVFCurveNode()->FCurveSet(VFCurveCreate(), true);
    EXPECT_EQ(take.GetVFCurve(nullptr, nullptr, static_cast<const char*>(nullptr)), take.GetVFCurveNode()->FCurveGet());
    take.SetName("Renamed");
    EXPECT_STREQ(take.GetName(), "Renamed");
}

TEST(VQmtTakeNode, NamedAndTypedLookups)
{
    VQmtTakeNode take("Default");
    VFCurveNode* transform = AddTransform(take);
    // Children are indexed in the order they were created: T, R, S are 0, 1, 2 and X, Y, Z
    // likewise, so Get(1)->Get(1) is R / Y.
    EXPECT_EQ(take.GetEulerRotationY(), transform->Get(1)->Get(1)->FCurveGet());
    EXPECT_EQ(take.GetScaleZ(), transform->Get(2)->Get(2)->FCurveGet());
    // A curve that exists but has no key does not count as animated; one key is enough.
    EXPECT_FALSE(take.IsChannelAnimated("Transform", "T", "X"));
    take.GetTranslationX()->KeyAppendFast(Seconds(1), 2.0f);
    EXPECT_TRUE(take.IsChannelAnimated("Transform", "T", "X"));

    VFCurveNode* visibility = VFCurveNodeCreate("Visibility", VDataTypeVisibility::DataType);
    visibility->FCurveSet(VFCurveCreate(), true);
    take.GetVFCurveNode()->Add(visibility);
    EXPECT_EQ(take.GetVisibility(), visibility->FCurveGet());
    EXPECT_EQ(take.GetOcclusion(), nullptr);

    // Without a Z child the G getter still finds Y, while B yields null.
    VFCurveNode* color = take.GetVFCurveNode()->FindOrCreate("Diffuse", false);
    color->FindOrCreate("X", true);
    color->FindOrCreate("Y", true);
    EXPECT_NE(take.GetMaterialDiffuseColorG(), nullptr);
    EXPECT_EQ(take.GetMaterialDiffuseColorB(), nullptr);

    const VQmtTakeNode& constant = take;
    EXPECT_EQ(constant.GetTextureTranslationX(), nullptr);

    // The bounds start inverted, so the first key found replaces them. The single key at 1 s
    // becomes the start.
    VTime start(VTime::kPlusInfinity), stop(-VTime::kPlusInfinity);
    EXPECT_TRUE(take.GetAnimationInterval(start, stop));
    EXPECT_EQ(start, Seconds(1));
}

TEST(VQmtTakeNode, CopyOwnsItsTree)
{
    VQmtTakeNode source("Default");
    AddTransform(source);
    source.GetTranslationY()->KeyAppendFast(Seconds(0), 1.0f);
    VQmtTakeNode copy(source);
    EXPECT_STREQ(copy.GetName(), "Default");
    // The copy must hold curves of its own; with shared ones the write to the copy would show up
    // in the source.
    ASSERT_NE(copy.GetTranslationY(), source.GetTranslationY());
    copy.GetTranslationY()->KeySetValue(0, 9.0f);
    EXPECT_EQ(source.GetTranslationY()->KeyGetValue(0), 1.0f);
}

// A take's error is its own: copies start without one, and an error asked
// for before any lookup failed reads as none until it is set.
TEST(VQmtTakeNode, ErrorsBelongToTheTakeThatFailed)
{
    VQmtTakeNode source("Default");
    EXPECT_STREQ(source.GetLastErrorString(), source.GetError().GetLastErrorString());
    EXPECT_EQ(source.GetError().GetLastErrorID(), -1);
    // The failure comes before both copies are made, so an error carried over by either
    // constructor would show below.
    EXPECT_EQ(source.GetScaleX(), nullptr);
    VQmtTakeNode copy(source);
    VQmtTakeNode renamed(source, "Take 001");
    EXPECT_EQ(source.GetLastErrorID(), 0);
    for (const VQmtTakeNode* take : {&copy, &renamed}) {
        EXPECT_EQ(take->GetLastErrorID(), -1);
        EXPECT_STREQ(take->GetLastErrorString(), "");
    }
    source.GetError().ClearLastError();
    EXPECT_EQ(source.GetLastErrorID(), -1);
    renamed.GetError().SetLastErrorID(VQmtTakeNode::eCurveNotFound);
    EXPECT_STREQ(renamed.GetLastErrorString(), "Curve not found");
    EXPECT_EQ(copy.GetLastErrorID(), -1);
}

TEST(VQmtTakeNode, ContainerChildrenAreDeletedFirst)
{
    // A container lists nodes that others own.
    VFCurveNode* inner = VFCurveNodeCreate("Inner", static_cast<VDataType*>(nullptr));
    auto take = std::make_unique<VQmtTakeNode>("Default");
    VFCurveNode* root = take->GetVFCurveNode();
    root->SetContainerType(kVFCURVENODE_CONTAINER);
    VFCurveNode* group = VFCurveNodeCreate("Group", static_cast<VDataType*>(nullptr));
    group->SetContainerType(kVFCURVENODE_CONTAINER);
    group->Add(inner);
    root->Add(group);
    // The container-flagged children are destroyed with the take node
    // (checked by the leak detection of the sanitiser build).
    take.reset();
    // Inner was listed by the group but outlives it, so the test still has to destroy it.
    EXPECT_STREQ(inner->GetName(), "Inner");
    inner->Destroy();
}

TEST(VQmtTakeNode, RotationOfTheTranslation)
{
    VQmtTakeNode take("Default");
    AddTransform(take);
    VFCurve* x = take.GetTranslationX();
    VFCurve* y = take.GetTranslationY();
    VFCurve* z = take.GetTranslationZ();
    x->KeyAppendFast(Seconds(0), 1.0f);
    x->KeyAppendFast(Seconds(10), 3.0f);
    y->KeyAppendFast(Seconds(5), 2.0f);
    // Z gets a value and no key, so its three keys after the rotation must come from the other
    // curves' times.
    z->SetValue(4.0f);

    // The angles are in degrees. All three curves end up with keys at the union of the old times:
    // 0 and 10 s from x, 5 s from y.
    ASSERT_TRUE(take.AddRotationToTranslation(VQmtVector4(0, 0, 90, 0)));
    for (VFCurve* curve : {x, y, z}) {
        ASSERT_EQ(curve->KeyGetCount(), 3);
        EXPECT_EQ(curve->KeyGetTime(1), Seconds(5));
    }
    // At 5 s the point was (x(5), 2, 4); 90 degrees about z maps (a, b) to
    // (-b, a) with rows as the images of the axes.
    EXPECT_NEAR(x->KeyGetValue(1), -2.0f, 1e-4);
    EXPECT_NEAR(z->KeyGetValue(2), 4.0f, 1e-4);
    // At 0 s x was 1, and the quarter turn moves that value onto y.
    EXPECT_NEAR(y->KeyGetValue(0), 1.0f, 1e-4);
}

TEST(VQmtTakeNode, RotationNeedsAllThreeCurves)
{
    VQmtTakeNode take("Default");
    VFCurveNode* transform = AddTransform(take);
    // Removes Z from T. The rotation must then refuse before it writes anything, which the
    // unchanged x key shows.
    transform->Get(0)->Delete(2);
    take.GetTranslationX()->KeyAppendFast(Seconds(0), 1.0f);
    EXPECT_FALSE(take.AddRotationToTranslation(VQmtVector4(0, 0, 90, 0)));
    EXPECT_EQ(take.GetTranslationX()->KeyGetValue(0), 1.0f);

    // Without keys the plain values are rotated: (1, 0, 0) becomes (0, 1, 0) and no key is
    // created.
    VQmtTakeNode still("Default");
    AddTransform(still);
    still.GetTranslationX()->SetValue(1.0f);
    ASSERT_TRUE(still.AddRotationToTranslation(VQmtVector4(0, 0, 90, 0)));
    EXPECT_EQ(still.GetTranslationX()->KeyGetCount(), 0);
    EXPECT_NEAR(still.GetTranslationY()->GetValue(), 1.0f, 1e-6);
    EXPECT_NEAR(still.GetTranslationX()->GetValue(), 0.0f, 1e-6);
}
