/*
 * Checks the filter that resamples the curves of a transform and rewrites them through source
 * matrices or another rotation order. MakeTransform builds an identity transform, the tests key a
 * few of its axes through Curve, set up a converter and read back key counts, times and values. A
 * resampling period has to be set before Apply can succeed. Most of the tests switch off unrolling
 * and constant key reduction, so that the counts come from the resampling alone; the last one
 * turns reduction on and compares the motion instead.
 */
#include "animation/filters/VFCurveFilterMatrixConverter.h"
#include "FilterTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {
// A transform channel with T, R and S children holding X, Y and Z curves.
std::unique_ptr<VFCurveNode> MakeTransform()
{
    std::unique_ptr<VFCurveNode> node(new VFCurveNode("Transform", "Transform", nullptr, VFCL_NONE, 0));
    const char* names[3] = {"T", "R", "S"};
    const int types[3] = {VFCL_ADD, VFCL_EULER_XYZ, VFCL_MULT};
    for (int c = 0; c < 3; ++c) {
        VFCurveNode* channel = new VFCurveNode(names[c], names[c], nullptr, types[c], 0);
        for (const char* axis : {"X", "Y", "Z"}) {
            VFCurveNode* child = VFCurveNodeCreate(axis, VDataTypeNumber::DataType);
            child->CreateFCurve();
            // Scale rests at 1 and the other channels at 0, which makes the transform without keys
            // an identity.
            child->FCurveGet()->SetValue(c == 2 ? 1.f : 0.f);
            channel->Add(child);
        }
        node->Add(channel);
    }
    return node;
}

// Takes a path from the transform down to an axis, such as "T/X". The path must lead to a node
// that has a curve, as both results are dereferenced directly.
VFCurve& Curve(VFCurveNode& node, const char* path)
{
    return *node.FindRecursive(path)->FCurveGet();
}
} // namespace

// With no matrix and no new rotation order set, the result would equal the input. Apply then
// returns false with ID 1 and leaves the two keys alone, until forcing makes it resample anyway.
TEST(VFCurveFilterMatrixConverter, IdentityConvertsNothingUnlessForced)
{
    auto node = MakeTransform();
    AddKeys(Curve(*node, "T/X"), {{0.0, 0.f}, {1.0, 3.f}});
    VFCurveFilterMatrixConverter converter;
    VTime period = Sec(1.0 / 30.0);
    converter.SetResamplingPeriod(period);
    converter.SetApplyUnroll(false);
    converter.SetApplyConstantKeyReducer(false);
    EXPECT_FALSE(converter.Apply(*node, true));
    EXPECT_EQ(converter.GetLastErrorID(), 1);
    EXPECT_EQ(Curve(*node, "T/X").KeyGetCount(), 2);

    converter.SetForceApply(true);
    EXPECT_TRUE(converter.Apply(*node, true));
    VFCurve& tx = Curve(*node, "T/X");
    // One second at 30 samples a second gives 30 steps and, with both ends, 31 keys. Key 15 falls
    // at half a second, midway between 0 and 3, hence 1.5.
    EXPECT_EQ(tx.KeyGetCount(), 31);
    EXPECT_EQ(tx.KeyGetTime(30), Sec(1.0));
    EXPECT_NEAR(tx.KeyGetValue(15), 1.5f, 1e-4);
    // This curve had no keys of its own; it is sampled over the same span as the keyed one and
    // holds its value of 1.
    EXPECT_EQ(Curve(*node, "S/Y").KeyGetCount(), 31);
    EXPECT_NEAR(Curve(*node, "S/Y").KeyGetValue(7), 1.f, 1e-6);
}

// The keys span one second and the period is half a second, so a resampled curve has keys at 0,
// 0.5 and 1.
TEST(VFCurveFilterMatrixConverter, InnerTranslationMovesTranslationKeysWhenAsked)
{
    for (bool resampleTranslation : {true, false}) {
        auto node = MakeTransform();
        AddKeys(Curve(*node, "T/X"), {{0.0, 0.f}, {1.0, 3.f}});
        VFCurveFilterMatrixConverter converter;
        VTime period = Sec(0.5);
        converter.SetResamplingPeriod(period);
        converter.SetApplyUnroll(false);
        converter.SetApplyConstantKeyReducer(false);
        converter.SetResampleTranslation(resampleTranslation);
        VgeAMatrix inner;
        // The fourth row of the matrix holds the translation, so this moves X by 10.
        inner[3][0] = 10.0;
        converter.SetSourceMatrix(VFCurveFilterMatrixConverter::eMatrixInner, inner);
        EXPECT_TRUE(converter.Apply(*node, true));
        VFCurve& tx = Curve(*node, "T/X");
        if (resampleTranslation) {
            ASSERT_EQ(tx.KeyGetCount(), 3);
            // The end values 0 and 3 both move by 10, giving 10 and 13.
            EXPECT_NEAR(tx.KeyGetValue(0), 10.f, 1e-4);
            EXPECT_NEAR(tx.KeyGetValue(2), 13.f, 1e-4);
        } else {
            // With translation resampling off, T/X keeps its keys and values untouched, while the
            // rotation below is still resampled to three keys.
            EXPECT_EQ(tx.KeyGetCount(), 2);
            EXPECT_EQ(tx.KeyGetValue(1), 3.f);
        }
        EXPECT_EQ(Curve(*node, "R/X").KeyGetCount(), 3);
    }
}

TEST(VFCurveFilterMatrixConverter, MatricesSettingsAndRefusals)
{
    VFCurveFilterMatrixConverter converter;
    VgeAMatrix nearIdentity;
    // A deviation this small must come back exactly, neither rounded away nor replaced by an
    // identity.
    nearIdentity[0][1] = 5e-7;
    converter.SetSourceMatrix(VFCurveFilterMatrixConverter::eMatrixOuter, nearIdentity);
    VgeAMatrix read;
    // Filled with another value first, so that the check below can pass only if the getter writes
    // the element.
    read[0][1] = 9.0;
    converter.GetSourceMatrix(VFCurveFilterMatrixConverter::eMatrixOuter, read);
    EXPECT_EQ(read[0][1], 5e-7);

    VgeAMatrix pivot;
    // A rotation about a pivot away from the origin also shifts the translation. Apply therefore
    // turns translation resampling back on, although it is switched off just below, and the getter
    // shows this after the successful run.
    pivot[3][1] = 2.0;
    converter.SetSourceMatrix(VFCurveFilterMatrixConverter::eMatrixRotationPivot, pivot);
    converter.SetResampleTranslation(false);
    auto node = MakeTransform();
    AddKeys(Curve(*node, "R/Z"), {{0.0, 0.f}, {1.0, 90.f}});
    converter.SetApplyUnroll(false);
    converter.SetApplyConstantKeyReducer(false);
    EXPECT_FALSE(converter.Apply(*node, true)); // no period yet: refused, nothing changed
    EXPECT_EQ(Curve(*node, "R/Z").KeyGetCount(), 2);
    VTime period = Sec(0.25);
    converter.SetResamplingPeriod(period);
    EXPECT_TRUE(converter.Apply(*node, true));
    EXPECT_TRUE(converter.GetResampleTranslation());

    VFCurve curve;
    // The filter works on a whole transform: one curve is refused with ID 2, and a list of two,
    // too short to make up a transform, with ID 3.
    EXPECT_FALSE(converter.Apply(curve));
    EXPECT_EQ(converter.GetLastErrorID(), 2);
    VFCurve* few[2] = {&curve, &curve};
    EXPECT_FALSE(converter.Apply(few, 2));
    EXPECT_EQ(converter.GetLastErrorID(), 3);
    // A node without T, R and S children has no curves to convert, and forcing does not get past
    // that.
    std::unique_ptr<VFCurveNode> bare(new VFCurveNode("N", "N", nullptr, VFCL_NONE, 0));
    converter.SetForceApply(true);
    EXPECT_FALSE(converter.Apply(*bare, true));
    EXPECT_STREQ(converter.GetLastErrorString(), "MatrixConverter, Missing curve.");
}

// Two angles are needed, because a turn about a single axis is the same in every order. With 30
// about X and 40 about Y, the same orientation in another order needs other angles, so at least
// one of them must move by 0.001 degrees or more.
TEST(VFCurveFilterMatrixConverter, DestinationRotationOrderRewritesAngles)
{
    auto node = MakeTransform();
    AddKeys(Curve(*node, "R/X"), {{0.0, 30.f}, {1.0, 30.f}});
    AddKeys(Curve(*node, "R/Y"), {{0.0, 40.f}, {1.0, 40.f}});
    VFCurveFilterMatrixConverter converter;
    VTime period = Sec(0.5);
    converter.SetResamplingPeriod(period);
    converter.SetApplyUnroll(false);
    converter.SetApplyConstantKeyReducer(false);
    converter.SetDestRotateOrder(10); // ZYX
    EXPECT_TRUE(converter.Apply(*node, true));
    const float x = Curve(*node, "R/X").KeyGetValue(0);
    const float y = Curve(*node, "R/Y").KeyGetValue(0);
    EXPECT_FALSE(std::fabs(x - 30.f) < 1e-3 && std::fabs(y - 40.f) < 1e-3);
}

// Converted with keys reduced after, a translation keeps its motion at
// every frame: a key of equal value between two others, a value reached and
// held, a value held before a move, under each interpolation.
TEST(VFCurveFilterMatrixConverter, ReducedKeysKeepTheMotionAtEveryFrame)
{
    using Keys = std::vector<std::pair<double, float>>;
    // Key times are in seconds and must rise within each shape, since the loop below appends each
    // key at the end of the curve.
    const struct
    {
        const char* name;
        Keys keys;
    } shapes[] = {
        {"equal key between two others", {{0, 0.f}, {1, 5.f}, {2, 5.f}, {3, 0.f}}},
        {"reaches and holds", {{0, 0.f}, {1, 5.f}, {2, 5.f}}},
        {"holds, then moves", {{0, 5.f}, {1, 5.f}, {2, 5.f}, {3, 0.f}}},
        {"small steps", {{0, 0.f}, {1.0 / 3, 0.2f}, {2.0 / 3, -0.1f}, {1, 0.3f}, {4.0 / 3, 0.3f}, {2, 0.3f}}},
    };
    const unsigned int kinds[] = {kVFCURVE_INTERPOLATION_CONSTANT, kVFCURVE_INTERPOLATION_LINEAR,
                                  kVFCURVE_INTERPOLATION_CUBIC};
    const double frame = 1.0 / 30.0;
    for (const auto& shape : shapes) {
        for (unsigned int kind : kinds) {
            SCOPED_TRACE(std::string(shape.name) + ", interpolation " + std::to_string(kind));
            auto node = MakeTransform();
            VFCurve& tx = Curve(*node, "T/X");
            for (const auto& key : shape.keys)
                tx.KeySet(tx.KeyGetCount(), Sec(key.first), key.second, kind, kVFCURVE_TANGEANT_AUTO);
            VFCurve before;
            // Apply rewrites T/X in place, so the original motion is kept in a separate curve for
            // the comparison.
            before.CopyFrom(tx, true);
            VFCurveFilterMatrixConverter converter;
            VTime period = Sec(frame);
            converter.SetResamplingPeriod(period);
            // No matrix is set, so without forcing the converter would return false and reduce
            // nothing.
            converter.SetForceApply(true);
            converter.SetApplyConstantKeyReducer(true);
            EXPECT_TRUE(converter.Apply(*node, true));
            VFCurve& after = Curve(*node, "T/X");
            // Runs 15 frames past the last key, to frame 75 for a shape ending at 2 seconds, and
            // the loop starts 5 frames early, so the values held outside the keys are compared
            // too.
            const int frames = static_cast<int>(std::lround(shape.keys.back().first / frame)) + 15;
            double worst = 0.0;
            int at = 0;
            for (int f = -5; f <= frames; ++f) {
                const double difference = std::fabs(after.Evaluate(Sec(f * frame)) - before.Evaluate(Sec(f * frame)));
                // Only the largest difference is kept, so a failing case reports once, with its
                // worst frame.
                if (difference > worst) {
                    worst = difference;
                    at = f;
                }
            }
            EXPECT_LE(worst, 1e-4) << "at frame " << at << ", " << after.KeyGetCount() << " keys left";
        }
    }
}
