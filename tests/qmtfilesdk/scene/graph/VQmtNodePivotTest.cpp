/*
 * Tests the two pivot sets of a node and the three places their values live: the set itself, the
 * PL transform used for evaluation, and the node's properties. Setters on the source set update
 * the PL transform at once, while the destination set gets there only through
 * PivotSetToPLTransform. UpdatePivotsAndLimitsFromProperties and
 * UpdatePropertiesFromPivotsAndLimits carry values between properties and the source set together
 * with the limits, and nothing crosses until one of them is called. Output arguments are often
 * preloaded with the opposite of the expected value, so a getter that writes nothing fails.
 */
#include "NodeTransformFixture.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/take/VQmtTakeNode.h"
#include "base/math/VPLTransform.h"
#include "scene/attributes/VQmtNodeLimits.h"

#include <string>
#include <vector>

namespace {

class NodePivotTest : public NodeTransformFixture
{
};

using Set = VQmtNode::EPivotSet;
const Set kSource = VQmtNode::eSourcePivotSet;
const Set kDestination = VQmtNode::eDestinationPivotSet;

TEST_F(NodePivotTest, NewNodeReadsDefaultsFromBothSets)
{
    VQmtNode* node = MakeNode("n");
    for (Set set : {kSource, kDestination}) {
        ExpectXYZ(node->GetRotationOffset(set), 0, 0, 0);
        // A pivot is a point, so its fourth component defaults to 1.
        EXPECT_DOUBLE_EQ(1.0, node->GetRotationPivot(set)[3]);
        ExpectXYZ(node->GetPreRotation(set), 0, 0, 0);
        ExpectXYZ(node->GetPostRotation(set), 0, 0, 0);
        ExpectXYZ(node->GetScalingPivot(set), 0, 0, 0);
        ExpectXYZ(node->GetGeometricTranslation(set), 0, 0, 0);
        ExpectXYZ(node->GetGeometricScaling(set), 1, 1, 1);
        // Order and state start at values other than the defaults; an untouched argument would
        // otherwise pass as a correct answer.
        ERotationOrder order = eEULER_ZYX;
        node->GetRotationOrder(set, order);
        EXPECT_EQ(eEULER_XYZ, order);
        EXPECT_FALSE(node->GetUseRotationSpaceForLimitOnly(set));
        EXPECT_FALSE(node->GetUseQuaternionForInterpolation(set));
        VQmtNode::EPivotState state = VQmtNode::ePivotStateInUse;
        node->GetPivotState(set, state);
        EXPECT_EQ(VQmtNode::ePivotStateNotInUse, state);
    }
}

TEST_F(NodePivotTest, SourceSetIsMirroredInThePLTransform)
{
    VQmtNode* node = MakeNode("n");
    // Held by reference, so each check below sees the effect of the setter just before it without
    // fetching the transform again.
    VPLTransform& t = node->GetPLTransform();
    // A neutral value must not raise the flag. The flag follows the value, not the call: (1, 2, 3)
    // raises it below and writing zero again clears it.
    node->SetRotationPivot(kSource, VQmtVector4(0, 0, 0, 1));
    EXPECT_EQ(0u, t.mPivotFlags & VPLTransform::eROTATION_PIVOT);

    node->SetRotationPivot(kSource, VQmtVector4(1, 2, 3, 1));
    EXPECT_NE(0u, t.mPivotFlags & VPLTransform::eROTATION_PIVOT);
    EXPECT_DOUBLE_EQ(2.0, t.mRotationPivot[1]);
    node->SetRotationPivot(kSource, VQmtVector4(0, 0, 0, 1));
    EXPECT_EQ(0u, t.mPivotFlags & VPLTransform::eROTATION_PIVOT);
    ExpectXYZ(node->GetRotationPivot(kSource), 0, 0, 0);

    // The destination set never reaches the PL transform.
    node->SetScalingOffset(kDestination, VQmtVector4(5, 5, 5));
    node->SetRotationOrder(kDestination, eEULER_YXZ);
    EXPECT_EQ(0u, t.mPivotFlags & VPLTransform::eSCALING_OFFSET);
    EXPECT_EQ(0, t.mRotationOrder.GetOrderCode());
    ExpectXYZ(node->GetScalingOffset(kDestination), 5, 5, 5);

    // Order codes have their own numbering: XYZ is 0, YXZ is 6 and ZYX is 10, beyond the range of
    // the seven-entry enum. They can't be compared with an ERotationOrder directly.
    node->SetRotationOrder(kSource, eEULER_YXZ);
    EXPECT_EQ(6, t.mRotationOrder.GetOrderCode());
    node->SetRotationOrder(kSource, eEULER_XYZ);
    EXPECT_EQ(0, t.mRotationOrder.GetOrderCode());
    ERotationOrder order = eEULER_ZYX;
    node->GetRotationOrder(kSource, order);
    EXPECT_EQ(eEULER_XYZ, order);
}

TEST_F(NodePivotTest, PreRotationIsAnEulerXYZMatrixWhateverTheOrder)
{
    VQmtNode* node = MakeNode("n");
    node->SetRotationOrder(kSource, eEULER_ZYX);
    node->SetPreRotation(kSource, VQmtVector4(90, 0, 0, 0));
    const VPLTransform& t = node->GetPLTransform();
    EXPECT_NE(0u, t.mRotationSpaceFlags & VPLTransform::ePRE_ROTATION);
    // Rows of a 90 degree turn about X: (1,0,0), (0,0,1), (0,-1,0).
    const double expected[3][3] = {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // The cosine of 90 degrees comes out near 6e-17 rather than 0 in double arithmetic, so
            // exact equality would fail.
            EXPECT_NEAR(expected[i][j], t.mPreRotation[i][j], 1e-12);
        }
    }
}

// After a reset the set and the PL transform differ on purpose of this check: the set still
// answers ZXY, while the PL transform is back at code 0 with no pivot flags. Code that needs the
// order after a reset must know which of the two it reads.
TEST_F(NodePivotTest, ResetPivotSetReachesDescendantsAndKeepsTheOrder)
{
    VQmtNode* parent = MakeNode("parent");
    VQmtNode* child = MakeNode("child");
    Attach(parent, child);
    for (VQmtNode* node : {parent, child}) {
        node->SetRotationOrder(kSource, eEULER_ZXY);
        node->SetRotationPivot(kSource, VQmtVector4(1, 1, 1));
        node->SetGeometricScaling(kSource, VQmtVector4(2, 2, 2));
        node->SetUseRotationSpaceForLimitOnly(kSource, true);
    }
    // Called on the parent alone; the child has the same non-neutral values, so the loop below
    // shows that the reset went down the hierarchy.
    parent->ResetPivotSet(kSource);
    for (VQmtNode* node : {parent, child}) {
        ExpectXYZ(node->GetRotationPivot(kSource), 0, 0, 0);
        ExpectXYZ(node->GetGeometricScaling(kSource), 1, 1, 1);
        ERotationOrder order = eEULER_XYZ;
        node->GetRotationOrder(kSource, order);
        EXPECT_EQ(eEULER_ZXY, order);
        EXPECT_EQ(0, node->GetPLTransform().mRotationOrder.GetOrderCode());
        EXPECT_FALSE(node->GetPLTransform().mRotationSpaceForLimitOnly);
        EXPECT_EQ(0u, node->GetPLTransform().mPivotFlags);
    }
}

// Loading a set replaces what the PL transform held rather than adding to it. The destination
// brings its offset flag and order code 10; loading the untouched source set afterwards clears
// both.
TEST_F(NodePivotTest, DestinationSetIsLoadedOnRequest)
{
    VQmtNode* node = MakeNode("n");
    node->SetRotationOffset(kDestination, VQmtVector4(4, 0, 0));
    node->SetRotationOrder(kDestination, eEULER_ZYX);
    node->PivotSetToPLTransform(kDestination);
    EXPECT_NE(0u, node->GetPLTransform().mPivotFlags & VPLTransform::eROTATION_OFFSET);
    EXPECT_EQ(10, node->GetPLTransform().mRotationOrder.GetOrderCode());
    node->PivotSetToPLTransform(kSource);
    EXPECT_EQ(0u, node->GetPLTransform().mPivotFlags);
    EXPECT_EQ(0, node->GetPLTransform().mRotationOrder.GetOrderCode());
}

TEST_F(NodePivotTest, PropertiesAndPivotsRoundTrip)
{
    VQmtNode* node = MakeNode("n");
    SetVector(node, "RotationPivot", 1, 2, 3);
    SetVector(node, "PostRotation", 0, 45, 0);
    SetVector(node, "GeometricScaling", 2, 2, 2);
    // Enum value 4 is eEULER_ZXY, as the read below confirms.
    SetEnum(node, "RotationOrder", 4);
    SetBool(node, "RotationActive", true);
    SetBool(node, "TranslationMaxX", true);
    SetVector(node, "TranslationMax", 5, 0, 0);
    // Both sets are affected by the update: with non-neutral pivot properties present, the
    // destination offset of 9 goes back to zero even though no property describes the destination
    // set.
    node->SetRotationOffset(kDestination, VQmtVector4(9, 9, 9));
    node->UpdatePivotsAndLimitsFromProperties();

    ExpectXYZ(node->GetRotationPivot(kSource), 1, 2, 3);
    ExpectXYZ(node->GetPostRotation(kSource), 0, 45, 0);
    ExpectXYZ(node->GetGeometricScaling(kSource), 2, 2, 2);
    ERotationOrder order = eEULER_XYZ;
    node->GetRotationOrder(kSource, order);
    EXPECT_EQ(eEULER_ZXY, order);
    ExpectXYZ(node->GetRotationOffset(kDestination), 0, 0, 0);
    EXPECT_TRUE(node->GetLimits()->GetRotationLimitActive());
    // Each switch starts opposite to what is expected: only TranslationMaxX was turned on, so x
    // must become true and y false.
    bool x = false, y = true, z = true;
    node->GetLimits()->mTranslationLimits.GetLimitMaxActive(x, y, z);
    EXPECT_TRUE(x);
    EXPECT_FALSE(y);
    EXPECT_DOUBLE_EQ(5.0, node->GetLimits()->mTranslationLimits.GetLimitMax()[0]);

    // And back: a fresh node takes the values through its properties.
    node->SetScalingPivot(kSource, VQmtVector4(7, 8, 9));
    node->GetLimits()->SetScalingLimitActive(true);
    // Writes the current pivots out: ScalingPivot must read 8 in its second component. The order
    // still reads 4, as it was taken in by the earlier update and not set since.
    node->UpdatePropertiesFromPivotsAndLimits();
    double v[3] = {};
    ASSERT_TRUE(node->FindProperty("ScalingPivot").Get(v, eQmtDouble3));
    EXPECT_DOUBLE_EQ(8.0, v[1]);
    bool active = false;
    ASSERT_TRUE(node->FindProperty("ScalingActive").Get(&active, eQmtBool));
    EXPECT_TRUE(active);
    int value = 0;
    ASSERT_TRUE(node->FindProperty("RotationOrder").Get(&value, eQmtEnum));
    EXPECT_EQ(4, value);
}

// Every pivot item and every limit reaches its own property and comes back
// from it: distinct values on each show a swapped pair.
TEST_F(NodePivotTest, EveryPivotAndLimitItemHasItsOwnProperty)
{
    // Ties a property name to the setter and getter of the same pivot item. The lambdas capture
    // nothing, so they convert to plain function pointers, and kSource needs no capture as it is a
    // constant at namespace scope. The getter returns a copy, so a value read from one node is
    // unaffected by reads from another.
    struct PivotItem
    {
        const char* mName;
        void (*mSet)(VQmtNode*, const VQmtVector4&);
        VQmtVector4 (*mGet)(const VQmtNode*);
    };
    const PivotItem items[] = {
        {"RotationOffset", [](VQmtNode* node, const VQmtVector4& v) { node->SetRotationOffset(kSource, v); },
         [](const VQmtNode* node) { return VQmtVector4(node->GetRotationOffset(kSource)); }},
        {"RotationPivot", [](VQmtNode* node, const VQmtVector4& v) { node->SetRotationPivot(kSource, v); },
         [](const VQmtNode* node) { return VQmtVector4(node->GetRotationPivot(kSource)); }},
        {"PreRotation", [](VQmtNode* node, const VQmtVector4& v) { node->SetPreRotation(kSource, v); },
         [](const VQmtNode* node) { return VQmtVector4(node->GetPreRotation(kSource)); }},
        {"PostRotation", [](VQmtNode* node, const VQmtVector4& v) { node->SetPostRotation(kSource, v); },
         [](const VQmtNode* node) { return VQmtVector4(node->GetPostRotation(kSource)); }},
        {"ScalingOffset", [](VQmtNode* node, const VQmtVector4& v) { node->SetScalingOffset(kSource, v); },
         [](const VQmtNode* node) { return VQmtVector4(node->GetScalingOffset(kSource)); }},
        {"ScalingPivot", [](VQmtNode* node, const VQmtVector4& v) { node->SetScalingPivot(kSource, v); },
         [](const VQmtNode* node) { return VQmtVector4(node->GetScalingPivot(kSource)); }},
        {"GeometricTranslation",
         [](VQmtNode* node, const VQmtVector4& v) { node->SetGeometricTranslation(kSource, v); },
         [](const VQmtNode* node) { return VQmtVector4(node->GetGeometricTranslation(kSource)); }},
        {"GeometricRotation", [](VQmtNode* node, const VQmtVector4& v) { node->SetGeometricRotation(kSource, v); },
         [](const VQmtNode* node) { return VQmtVector4(node->GetGeometricRotation(kSource)); }},
        {"GeometricScaling", [](VQmtNode* node, const VQmtVector4& v) { node->SetGeometricScaling(kSource, v); },
         [](const VQmtNode* node) { return VQmtVector4(node->GetGeometricScaling(kSource)); }},
    };
    // Serves both as label and as the prefix of property names, such as "Translation" + "Active".
    // The order must match the arrays of limit pointers below, because one index k runs through
    // all of them.
    const char* const kinds[] = {"Translation", "Rotation", "Scaling"};
    // Per limit: the active switch, the six axis switches (min x, y, z, max
    // x, y, z) and the minimum and maximum, each unlike its neighbours.
    const bool active[] = {true, false, true};
    // Rows are translation, rotation and scaling; columns follow axisNames. Translation, for
    // instance, switches on MinX, MaxY and MaxZ. No two columns are equal, so swapping any two
    // axis switches changes at least one limit, and no two rows are equal, so mixing up two limits
    // shows as well.
    const bool axes[3][6] = {{true, false, false, false, true, true},
                             {false, true, false, true, false, true},
                             {false, false, true, true, true, false}};
    const char* const axisNames[] = {"MinX", "MinY", "MinZ", "MaxX", "MaxY", "MaxZ"};

    VQmtNode* source = MakeNode("source");
    for (size_t i = 0; i < sizeof(items) / sizeof(items[0]); ++i) {
        // The whole part tells the item and the fraction tells the axis: PreRotation, the third
        // item, gets (3, 3.25, 3.5). These fractions are exact in binary, so the values can be
        // compared with plain equality after the trip.
        const double d = static_cast<double>(i + 1);
        items[i].mSet(source, VQmtVector4(d, d + 0.25, d + 0.5));
    }
    source->SetRotationOrder(kSource, eEULER_YXZ);
    source->SetUseRotationSpaceForLimitOnly(kSource, true);
    source->SetUseQuaternionForInterpolation(kSource, false);
    VQmtLimits* limits[] = {&source->GetLimits()->mTranslationLimits, &source->GetLimits()->mRotationLimits,
                            &source->GetLimits()->mScalingLimits};
    for (int k = 0; k < 3; ++k) {
        limits[k]->SetActive(active[k]);
        limits[k]->SetLimitMinActive(axes[k][0], axes[k][1], axes[k][2]);
        limits[k]->SetLimitMaxActive(axes[k][3], axes[k][4], axes[k][5]);
        // The X component grows with the limit while Y and Z stay fixed: rotation, at k = 1, gets
        // a minimum of (-20, -1, -2) and a maximum of (20, 1, 2).
        limits[k]->SetLimitMin(VQmtVector4(-10.0 * (k + 1), -1.0, -2.0));
        limits[k]->SetLimitMax(VQmtVector4(10.0 * (k + 1), 1.0, 2.0));
    }
    // Up to here the values exist only in the pivots and limits; this call is what puts them into
    // the properties read below.
    source->UpdatePropertiesFromPivotsAndLimits();

    double v[3] = {};
    bool flag = false;
    // Checks the outward direction on its own. A matching pair of swaps, one in each direction,
    // would cancel out in a pure round trip and go unnoticed.
    for (size_t i = 0; i < sizeof(items) / sizeof(items[0]); ++i) {
        const double d = static_cast<double>(i + 1);
        ASSERT_TRUE(source->FindProperty(items[i].mName).Get(v, eQmtDouble3)) << items[i].mName;
        EXPECT_EQ(d, v[0]) << items[i].mName;
        EXPECT_EQ(d + 0.25, v[1]) << items[i].mName;
        EXPECT_EQ(d + 0.5, v[2]) << items[i].mName;
    }
    int order = 0;
    ASSERT_TRUE(source->FindProperty("RotationOrder").Get(&order, eQmtEnum));
    EXPECT_EQ(static_cast<int>(eEULER_YXZ), order);
    ASSERT_TRUE(source->FindProperty("RotationSpaceForLimitOnly").Get(&flag, eQmtBool));
    EXPECT_TRUE(flag);
    ASSERT_TRUE(source->FindProperty("QuaternionInterpolate").Get(&flag, eQmtBool));
    EXPECT_FALSE(flag);
    for (int k = 0; k < 3; ++k) {
        const std::string kind = kinds[k];
        ASSERT_TRUE(source->FindProperty((kind + "Active").c_str()).Get(&flag, eQmtBool)) << kind;
        EXPECT_EQ(active[k], flag) << kind;
        for (int a = 0; a < 6; ++a) {
            ASSERT_TRUE(source->FindProperty((kind + axisNames[a]).c_str()).Get(&flag, eQmtBool)) << kind;
            EXPECT_EQ(axes[k][a], flag) << kind << axisNames[a];
        }
        ASSERT_TRUE(source->FindProperty((kind + "Min").c_str()).Get(v, eQmtDouble3)) << kind;
        EXPECT_EQ(-10.0 * (k + 1), v[0]) << kind;
        ASSERT_TRUE(source->FindProperty((kind + "Max").c_str()).Get(v, eQmtDouble3)) << kind;
        EXPECT_EQ(10.0 * (k + 1), v[0]) << kind;
    }

    // And back, through another node's properties.
    VQmtNode* target = MakeNode("target");
    // Collects 39 names: these three, nine pivot items, three whole-limit properties for each of
    // three limits, and six axis switches for each.
    std::vector<std::string> names = {"RotationOrder", "RotationSpaceForLimitOnly", "QuaternionInterpolate"};
    for (const PivotItem& item : items) {
        names.push_back(item.mName);
    }
    for (const char* kind : kinds) {
        for (const char* suffix : {"Active", "Min", "Max"}) {
            names.push_back(std::string(kind) + suffix);
        }
        for (const char* axis : axisNames) {
            names.push_back(std::string(kind) + axis);
        }
    }
    for (const std::string& name : names) {
        VQmtProperty to = target->FindProperty(name.c_str());
        // Stops at a name the target does not have, before a copy is tried through an invalid
        // property.
        ASSERT_TRUE(to.IsValid()) << name;
        const VQmtProperty from = source->FindProperty(name.c_str());
        // Copies property values only; the target's own pivots and limits are still at their
        // defaults until the update after the loop.
        to.CopyValue(from);
        EXPECT_TRUE(to.CompareValue(from)) << name;
    }
    target->UpdatePivotsAndLimitsFromProperties();
    for (const PivotItem& item : items) {
        SCOPED_TRACE(item.mName);
        // The source's pivots serve as the reference, since the first half has already checked its
        // properties against the literal numbers.
        const VQmtVector4 want = item.mGet(source);
        const VQmtVector4 got = item.mGet(target);
        ExpectXYZ(got, want[0], want[1], want[2]);
    }
    ERotationOrder read = eEULER_XYZ;
    target->GetRotationOrder(kSource, read);
    EXPECT_EQ(eEULER_YXZ, read);
    EXPECT_TRUE(target->GetUseRotationSpaceForLimitOnly(kSource));
    EXPECT_FALSE(target->GetUseQuaternionForInterpolation(kSource));
    VQmtLimits* readLimits[] = {&target->GetLimits()->mTranslationLimits, &target->GetLimits()->mRotationLimits,
                                &target->GetLimits()->mScalingLimits};
    for (int k = 0; k < 3; ++k) {
        bool got[6] = {};
        readLimits[k]->GetLimitMinActive(got[0], got[1], got[2]);
        readLimits[k]->GetLimitMaxActive(got[3], got[4], got[5]);
        EXPECT_EQ(active[k], readLimits[k]->GetActive()) << kinds[k];
        for (int a = 0; a < 6; ++a) {
            EXPECT_EQ(axes[k][a], got[a]) << kinds[k] << axisNames[a];
        }
        // Compares all three components, whereas the property check above looked only at X.
        ExpectXYZ(readLimits[k]->GetLimitMin(), -10.0 * (k + 1), -1.0, -2.0);
        ExpectXYZ(readLimits[k]->GetLimitMax(), 10.0 * (k + 1), 1.0, 2.0);
    }
}

// The update leaves out a set that would store nothing (the property
// inherits an equal value): the hook does not hear of it and the owner is
// not told. Every other set happens as before, a property holding its own
// value equal to the inherited one returning to inheritance.
TEST_F(NodePivotTest, PivotUpdateLeavesOutSetsThatStoreNothing)
{
    // The first fields set the starting point: whether the property has a value of its own, that
    // value, and the pivot to be written, each used for all three axes. The last three are the
    // expected outcome: hook called, inheritance afterwards, and whether the node's update id
    // moved.
    struct Case
    {
        const char* mName;
        bool mOwnValue;
        double mOwn;
        double mPivot;
        bool mHooked;
        VQmtInheritType mInheritAfter;
        bool mOwnerTold;
    };
    // The inherited value is 0. Being hooked and telling the owner are separate matters: a
    // property that holds its own 0 and receives 0 is hooked and returns to inheritance, but its
    // value stays 0 and the owner is not told. Going from an own 2 to 0 also returns to
    // inheritance, and there the value changes, so the owner is told.
    const Case cases[] = {
        {"inherits the same value", false, 0.0, 0.0, false, eQmtInherit, false},
        {"inherits another value", false, 0.0, 2.0, true, eQmtOverride, true},
        {"holds the same value", true, 2.0, 2.0, true, eQmtOverride, false},
        {"holds another value", true, 2.0, 3.0, true, eQmtOverride, true},
        {"holds the inherited value", true, 0.0, 0.0, true, eQmtInherit, false},
        {"holds a value, gets the inherited one", true, 2.0, 0.0, true, eQmtInherit, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        VQmtNode* node = MakeNode(c.mName);
        VQmtProperty pivot = node->FindProperty("RotationPivot");
        ASSERT_TRUE(pivot.IsValid());
        ASSERT_EQ(eQmtInherit, pivot.GetValueInheritType());
        if (c.mOwnValue) {
            SetVector(node, "RotationPivot", c.mOwn, c.mOwn, c.mOwn);
        }
        node->SetRotationPivot(kSource, VQmtVector4(c.mPivot, c.mPivot, c.mPivot));
        // The other properties settle first, so that only this one is seen.
        node->UpdatePropertiesFromPivotsAndLimits();
        // The settling update has written the pivot into this property too, so its starting state
        // must be put back: its own value, or plain inheritance.
        if (c.mOwnValue) {
            SetVector(node, "RotationPivot", c.mOwn, c.mOwn, c.mOwn);
        } else {
            ASSERT_TRUE(pivot.SetValueInheritType(eQmtInherit));
        }
        // Taken after all the preparation, since those writes may move the id as well.
        const int updateId = node->GetUpdateId();

        int hooked = 0;
        // The hook also hears of other properties, so only calls for the one under test are
        // counted. Comparing with exactly 1 afterwards would catch a property written twice.
        node->UpdatePropertiesFromPivotsAndLimits([&](VQmtProperty& property) {
            if (property == pivot) {
                ++hooked;
            }
        });
        EXPECT_EQ(c.mHooked ? 1 : 0, hooked);
        EXPECT_EQ(c.mInheritAfter, pivot.GetValueInheritType());
        EXPECT_EQ(c.mOwnerTold, node->GetUpdateId() != updateId);
        double v[3] = {};
        ASSERT_TRUE(pivot.Get(v, eQmtDouble3));
        // Holds in the skipped case too: there the inherited 0 already equals the pivot.
        EXPECT_EQ(c.mPivot, v[1]);
    }
}

// A member that holds no property: the property of its name serves.
TEST_F(NodePivotTest, PivotUpdateFindsThePropertyByNameWithoutItsMember)
{
    VQmtNode* node = MakeNode("n");
    // Assigning empty typed properties detaches the two members while the node keeps the
    // properties themselves. One vector and one switch are covered, so the lookup by name is
    // exercised for a pivot item and for a limit.
    node->RotationPivot = VQmtTypedProperty<qmtVectorTemplate3<double>>();
    node->TranslationMaxY = VQmtTypedProperty<bool>();
    node->SetRotationPivot(kSource, VQmtVector4(1, 2, 3));
    node->GetLimits()->mTranslationLimits.SetLimitMaxActive(false, true, false);
    node->UpdatePropertiesFromPivotsAndLimits();
    double v[3] = {};
    ASSERT_TRUE(node->FindProperty("RotationPivot").Get(v, eQmtDouble3));
    EXPECT_EQ(2.0, v[1]);
    bool flag = false;
    ASSERT_TRUE(node->FindProperty("TranslationMaxY").Get(&flag, eQmtBool));
    EXPECT_TRUE(flag);

    // The reverse direction with the members still empty. The new values differ from those just
    // written, so old pivots or an old limit switch can't pass for a successful read.
    SetVector(node, "RotationPivot", 4, 5, 6);
    SetBool(node, "TranslationMaxY", false);
    node->UpdatePivotsAndLimitsFromProperties();
    ExpectXYZ(node->GetRotationPivot(kSource), 4, 5, 6);
    bool x = true, y = true, z = true;
    node->GetLimits()->mTranslationLimits.GetLimitMaxActive(x, y, z);
    EXPECT_FALSE(y);
}

// When all pivot properties are neutral, both pivot sets keep what they hold, unlike the case with
// non-neutral properties, where the destination set is reset. The limits have no such condition
// and are copied each time, which is why x drops to false and z becomes true.
TEST_F(NodePivotTest, NeutralPropertiesLeaveThePivotsButCopyTheLimits)
{
    VQmtNode* node = MakeNode("n");
    node->SetRotationPivot(kSource, VQmtVector4(1, 1, 1));
    node->SetRotationOffset(kDestination, VQmtVector4(2, 2, 2));
    SetBool(node, "ScalingMinZ", true);
    node->UpdatePivotsAndLimitsFromProperties();
    ExpectXYZ(node->GetRotationPivot(kSource), 1, 1, 1);
    ExpectXYZ(node->GetRotationOffset(kDestination), 2, 2, 2);
    bool x = true, y = true, z = false;
    node->GetLimits()->mScalingLimits.GetLimitMinActive(x, y, z);
    EXPECT_FALSE(x);
    EXPECT_TRUE(z);
}

TEST_F(NodePivotTest, QuaternionPropertySwitchesEveryTakesRotation)
{
    VQmtNode* node = MakeNode("n");
    VQmtProperty rotation = node->FindProperty("Lcl Rotation");
    // Gives the rotation a curve node in the default take, so that there is more than the take "A"
    // to switch.
    rotation.CreateVFCurveNode("Default");
    node->CreateTakeNode(const_cast<char*>("A"));
    SetBool(node, "QuaternionInterpolate", true);
    node->UpdatePivotsAndLimitsFromProperties();
    EXPECT_TRUE(node->GetUseQuaternionForInterpolation(kSource));
    // The property is a single flag, yet each take has its own rotation curve node, so the update
    // must visit all of them and not just the current take.
    for (int i = 0; i < node->GetTakeNodeCount(); ++i) {
        VFCurveNode* r = node->GetTakeNode(i)->GetVFCurveNode()->FindRecursive("R");
        ASSERT_NE(nullptr, r) << i;
        EXPECT_TRUE(r->GetUseQuaternion()) << i;
    }
}

} // namespace
