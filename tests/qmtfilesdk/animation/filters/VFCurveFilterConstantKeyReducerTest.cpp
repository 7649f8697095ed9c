#include "animation/filters/VFCurveFilterConstantKeyReducer.h"
#include "animation/fcurve/VFCurveKeyRemoval.h"
#include "animation/fcurve/VFCurveRemovedKeys.h"
#include "FilterTestHelpers.h"
#include "../fcurve/KeyRunCurves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

TEST(VFCurveFilterConstantKeyReducer, ReducesRunsOfFlatKeys)
{
    struct Case
    {
        const char* name;
        bool keepFirstAndLast;
        bool keepOne;
        std::vector<double> times;
    };
    const Case cases[] = {
        {"all go", false, false, {}},
        {"keep one key", false, true, {0.0}},
        {"keep first and last", true, false, {0.0, 3.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VFCurve curve;
        AddKeys(curve, {{0.0, 0.f}, {1.0, 0.f}, {2.0, 0.f}, {3.0, 0.f}});
        VFCurveFilterConstantKeyReducer reducer;
        reducer.SetKeepFirstAndLastKeys(c.keepFirstAndLast);
        reducer.SetKeepOneKey(c.keepOne);
        EXPECT_TRUE(reducer.Apply(curve));
        EXPECT_EQ(KeyTimes(curve), c.times);
        EXPECT_EQ(curve.GetValue(), 0.0f);
    }
}

TEST(VFCurveFilterConstantKeyReducer, KeysNearAChangeStay)
{
    VFCurve curve;
    AddKeys(curve, {{0.0, 0.f}, {1.0, 0.f}, {2.0, 0.f}, {3.0, 5.f}});
    VFCurveFilterConstantKeyReducer reducer;
    EXPECT_TRUE(reducer.Apply(curve));
    EXPECT_EQ(KeyTimes(curve), (std::vector<double>{1.0, 2.0, 3.0}));
}

TEST(VFCurveFilterConstantKeyReducer, BandIsInclusiveAndCubicKeysMustBePureAuto)
{
    VFCurve inBand;
    AddKeys(inBand, {{0.0, 0.f}, {1.0, 0.009f}});
    VFCurveFilterConstantKeyReducer reducer;
    reducer.SetValueTolerance(0.009f);
    EXPECT_TRUE(reducer.Apply(inBand));
    EXPECT_EQ(inBand.KeyGetCount(), 0);

    VFCurve user;
    AddKeys(user, {{0.0, 1.f}, {1.0, 1.f}, {2.0, 1.f}}, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_USER);
    EXPECT_TRUE(reducer.Apply(user));
    EXPECT_EQ(user.KeyGetCount(), 3);
}

TEST(VFCurveFilterConstantKeyReducer, EmptyCurveFails)
{
    VFCurve curve;
    VFCurveFilterConstantKeyReducer reducer;
    EXPECT_FALSE(reducer.Apply(curve));
    EXPECT_EQ(reducer.GetLastErrorID(), 0);
    EXPECT_STREQ(reducer.GetLastErrorString(), "ConstantKeyReducer, No key to be filtered.");
}

TEST(VFCurveFilterConstantKeyReducer, NodeFormPicksThresholdByNameAndRestoresTolerances)
{
    std::unique_ptr<VFCurveNode> node(new VFCurveNode("Lcl Translation", "Lcl Translation", nullptr, VFCL_ADD, 0));
    VFCurveNode* x = VFCurveNodeCreate("X", VDataTypeNumber::DataType);
    x->CreateFCurve();
    node->Add(x);
    // 0.0001 apart: inside the default threshold, outside the translation one.
    AddKeys(*x->FCurveGet(), {{0.0, 0.f}, {1.0, 0.0001f}, {2.0, 0.0002f}});
    VFCurveFilterConstantKeyReducer reducer;
    reducer.SetDerivativeTolerance(0.5);
    EXPECT_TRUE(reducer.Apply(*node, true));
    EXPECT_EQ(x->FCurveGet()->KeyGetCount(), 3);
    EXPECT_EQ(reducer.GetDerivativeTolerance(), 0.5);
    EXPECT_EQ(reducer.GetValueTolerance(), 0.009);

    std::unique_ptr<VFCurveNode> visibility(new VFCurveNode("Visibility", "Visibility", nullptr, VFCL_ADD, 0));
    visibility->CreateFCurve();
    AddKeys(*visibility->FCurveGet(), {{0.0, 0.f}, {1.0, 0.0001f}, {2.0, 0.0002f}});
    EXPECT_TRUE(reducer.Apply(*visibility, true));
    EXPECT_EQ(visibility->FCurveGet()->KeyGetCount(), 0);
}

TEST(VFCurveFilterConstantKeyReducer, SkipsQuaternionAndAllConstantNodes)
{
    std::unique_ptr<VFCurveNode> node(new VFCurveNode("Visibility", "Visibility", nullptr, VFCL_ADD, 0));
    node->CreateFCurve();
    AddKeys(*node->FCurveGet(), {{0.0, 1.f}, {1.0, 1.f}}, kVFCURVE_INTERPOLATION_CONSTANT);
    VFCurveFilterConstantKeyReducer reducer;
    EXPECT_FALSE(reducer.Apply(*node, true));
    EXPECT_EQ(node->FCurveGet()->KeyGetCount(), 2);
    EXPECT_EQ(reducer.GetLastErrorID(), -1);

    node->FCurveGet()->KeySetInterpolation(0, kVFCURVE_INTERPOLATION_LINEAR);
    node->SetUseQuaternion(true);
    EXPECT_FALSE(reducer.Apply(*node, true));
    EXPECT_EQ(node->FCurveGet()->KeyGetCount(), 2);

    std::unique_ptr<VFCurveNode> empty(new VFCurveNode("E", "E", nullptr, VFCL_ADD, 0));
    empty->CreateFCurve();
    EXPECT_FALSE(VFCURVE_IsAllSameInterpolation(empty.get(), kVFCURVE_INTERPOLATION_CONSTANT, false));
}

namespace {

struct ReducerSettings
{
    const char* name;
    bool keepFirstAndLast;
    bool keepOne;
    bool keepNotPureAuto;
    double tolerance;
    double windowStart; // seconds; NaN for the open bound
    double windowStop;
};

// A reducer with the settings.
void Configure(VFCurveFilterConstantKeyReducer& filter, const ReducerSettings& setting)
{
    filter.SetKeepFirstAndLastKeys(setting.keepFirstAndLast);
    filter.SetKeepOneKey(setting.keepOne);
    filter.SetKeepNotPureAutoKeys(setting.keepNotPureAuto);
    filter.SetValueTolerance(setting.tolerance);
    if (!std::isnan(setting.windowStart)) {
        filter.SetStartTime(Sec(setting.windowStart));
        filter.SetStopTime(Sec(setting.windowStop));
    }
}

// The reducer as it was: each run of constant keys deleted from the curve as
// soon as it is found, through the curve's public Delete.
void ReduceRunByRun(VFCurveFilterConstantKeyReducer& filter, const ReducerSettings& settings, VFCurve& curve)
{
    if (curve.KeyGetCount() == 0)
        return;
    const int s = filter.GetStartKey(curve);
    int e = filter.GetStopKey(curve);
    int lowestRemovable = s;
    int i = e;
    if (settings.keepFirstAndLast) {
        lowestRemovable = s + 1;
        i = e - 1;
        if (i < 0)
            return;
    }
    curve.KeyModifyBegin();
    while (i >= lowestRemovable && i < curve.KeyGetCount()) {
        const float v = curve.KeyGetValue(i);
        const float low = static_cast<float>(double(v) - settings.tolerance);
        const float high = static_cast<float>(double(v) + settings.tolerance);
        int n = 0;
        int lowest = i;
        // Every key of the curve around, also outside the span, decides.
        while (i >= lowestRemovable &&
               IsKeyConstant(curve, i, 0, curve.KeyGetCount() - 1, low, high, settings.keepNotPureAuto)) {
            ++n;
            lowest = i;
            --i;
        }
        if (i >= lowestRemovable)
            --i;
        if (n > 0) {
            if (n == curve.KeyGetCount()) {
                if (settings.keepOne) {
                    if (e > s)
                        curve.Delete(s + 1, e);
                } else {
                    const float first = curve.KeyGetValue(0);
                    curve.KeyClear();
                    curve.SetValue(first);
                }
            } else {
                curve.Delete(lowest, lowest + n - 1);
            }
            e -= n;
        }
    }
    curve.KeyModifyEnd();
}

} // namespace

// The reducer removes its runs in one compaction: every curve of the table,
// under every setting, ends with the keys, tangents and flags that deleting
// the runs one after the other gave, byte for byte.
TEST(VFCurveFilterConstantKeyReducer, RemovesTheSameKeysAsRunByRunDeletion)
{
    const double open = std::nan("");
    const ReducerSettings settings[] = {
        {"defaults", false, false, true, 0.009, open, open},
        {"any flat cubic", false, false, false, 0.009, open, open},
        {"keep first and last", true, false, true, 0.009, open, open},
        {"keep one", false, true, false, 0.009, open, open},
        {"tight band", false, false, true, 0.001, open, open},
        {"window", false, false, false, 0.009, 0.2, 0.9},
        {"window keeping ends", true, false, true, 0.009, 0.1, 1.3},
    };
    int removedSomewhere = 0;
    for (const ReducerSettings& setting : settings) {
        keyruns::ForEachCurve([&](const std::string& name, const std::function<std::unique_ptr<VFCurve>()>& make) {
            SCOPED_TRACE(std::string(setting.name) + ", " + name);
            VFCurveFilterConstantKeyReducer filter;
            Configure(filter, setting);
            std::unique_ptr<VFCurve> expected = make();
            const int before = expected->KeyGetCount();
            ReduceRunByRun(filter, setting, *expected);
            std::unique_ptr<VFCurve> actual = make();
            EXPECT_TRUE(filter.Apply(*actual));
            keyruns::ExpectSameKeys(*expected, *actual);
            if (expected->KeyGetCount() < before && expected->KeyGetCount() > 1)
                ++removedSomewhere;
        });
    }
    // The table exercises the removal between kept keys, not only the trivial cases.
    EXPECT_GT(removedSomewhere, 1000);
}

// After a run goes, the keys below it are tested beside the keys that now
// follow them, not beside the removed ones: here the key at 3 lies within
// the band of the removed zeros but not of the 0.008 that follows once they
// are gone, so only the two keys below it go with the next run.
TEST(VFCurveFilterConstantKeyReducer, KeysBelowARunAreTestedBesideTheKeysAfterIt)
{
    const float values[] = {-0.008f, -0.008f, -0.016f, -0.008f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.008f, 0.008f};
    auto make = [&] {
        std::unique_ptr<VFCurve> curve(new VFCurve());
        int i = 0;
        for (float value : values) {
            keyruns::SetKey(*curve, i, i, value, keyruns::eLinear);
            ++i;
        }
        // A last key that is not flat: the keys within two of it stay.
        curve->KeySet(i, Sec(i), 0.008f, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_USER, 1.0f, 1.0f);
        return curve;
    };
    const ReducerSettings setting = {"defaults", false, false, true, 0.009, 0.0, 0.0};
    VFCurveFilterConstantKeyReducer filter;
    std::unique_ptr<VFCurve> expected = make();
    ReduceRunByRun(filter, setting, *expected);
    std::unique_ptr<VFCurve> actual = make();
    EXPECT_TRUE(filter.Apply(*actual));
    keyruns::ExpectSameKeys(*expected, *actual);
    EXPECT_EQ(KeyTimes(*actual), (std::vector<double>{2.0, 3.0, 4.0, 10.0, 11.0, 12.0}));
}

namespace {
void CountReducerChanges(VFCurve* /*curve*/, VFCurveEvent* event, void* data)
{
    *static_cast<int*>(data) += event->mEventCount;
}
} // namespace

// The curve changes once however many runs go: the changes reported for a
// curve of 400 runs are as many as for a curve of 4.
TEST(VFCurveFilterConstantKeyReducer, ChangesTheCurveOnceWhateverTheRuns)
{
    auto changesFor = [](int runs) {
        VFCurve curve;
        int index = 0;
        for (int r = 0; r < runs; ++r) {
            for (int k = 0; k < 8; ++k, ++index)
                keyruns::SetKey(curve, index, index / 30.0, 1.0f, keyruns::eAuto);
            keyruns::SetKey(curve, index, index / 30.0, 5.0f + float(r % 2), keyruns::eUserWeighted);
            ++index;
        }
        int changes = 0;
        curve.CallbackRegister(&CountReducerChanges, &changes);
        VFCurveFilterConstantKeyReducer filter;
        EXPECT_TRUE(filter.Apply(curve));
        EXPECT_LT(curve.KeyGetCount(), 7 * runs);
        curve.CallbackUnregister(&CountReducerChanges, &changes);
        return changes;
    };
    const int few = changesFor(4);
    EXPECT_GT(few, 0);
    EXPECT_EQ(changesFor(400), few);
}

// A key goes only where the curve is the same without it: keys of equal
// value between different ones, a held value before a move, and keys at the
// edge of the span the reducer is given all keep the curve as it was at
// every time, whatever the interpolation.
TEST(VFCurveFilterConstantKeyReducer, KeepsTheCurveWhereAKeyShapesIt)
{
    using Keys = std::vector<std::pair<double, float>>;
    const struct
    {
        const char* name;
        Keys keys;
        double start; // the span's start; below the first key: the whole curve
    } shapes[] = {
        {"equal key between two others", {{0, 0.f}, {1, 5.f}, {2, 5.f}, {3, 0.f}}, -1},
        {"reaches and holds", {{0, 0.f}, {1, 5.f}, {2, 5.f}}, -1},
        {"holds, then moves", {{0, 5.f}, {1, 5.f}, {2, 5.f}, {3, 0.f}}, -1},
        {"plateau between moves", {{0, 0.f}, {1, 5.f}, {2, 5.f}, {3, 5.f}, {4, 5.f}, {5, 0.f}}, -1},
        {"uneven times", {{0, 0.f}, {0.1, 5.f}, {2, 5.f}, {2.1, 5.f}, {5, 5.f}, {5.05, -1.f}}, -1},
        {"span starts on a plateau after a move", {{0, 0.f}, {1, 5.f}, {2, 5.f}, {3, 5.f}, {4, 5.f}}, 1},
        {"span starts inside a plateau", {{0, 0.f}, {1, 5.f}, {2, 5.f}, {3, 5.f}, {4, 5.f}, {5, 0.f}}, 2},
    };
    const struct
    {
        const char* name;
        unsigned int interpolation;
    } kinds[] = {
        {"constant", kVFCURVE_INTERPOLATION_CONSTANT},
        {"linear", kVFCURVE_INTERPOLATION_LINEAR},
        {"cubic", kVFCURVE_INTERPOLATION_CUBIC},
    };
    for (const auto& shape : shapes) {
        for (const auto& kind : kinds) {
            SCOPED_TRACE(std::string(shape.name) + ", " + kind.name);
            VFCurve curve;
            for (const auto& key : shape.keys)
                curve.KeySet(curve.KeyGetCount(), Sec(key.first), key.second, kind.interpolation,
                             kVFCURVE_TANGEANT_AUTO);
            VFCurve before;
            before.CopyFrom(curve, true);
            VFCurveFilterConstantKeyReducer reducer;
            if (shape.start >= 0)
                reducer.SetStartTime(Sec(shape.start));
            EXPECT_TRUE(reducer.Apply(curve));
            // The largest difference, and where it is.
            double worst = 0.0;
            double at = 0.0;
            const double end = shape.keys.back().first + 0.5;
            for (double t = -0.5; t <= end; t += 1.0 / 120.0) {
                const double difference = std::fabs(curve.Evaluate(Sec(t)) - before.Evaluate(Sec(t)));
                if (difference > worst) {
                    worst = difference;
                    at = t;
                }
            }
            EXPECT_LE(worst, 1e-5) << "at " << at << " s, " << curve.KeyGetCount() << " keys left";
        }
    }
}

namespace {

// The settings the keys kept for putting back are tried with: the defaults,
// both ends kept, one key kept with tangents not pure auto counting as flat,
// and a window of the curve.
std::vector<ReducerSettings> KeptForPuttingBackSettings()
{
    const double open = std::nan("");
    return {
        {"defaults", false, false, true, 0.009, open, open},
        {"keep first and last", true, false, true, 0.009, open, open},
        {"keep one", false, true, false, 0.009, open, open},
        {"window", false, false, false, 0.009, 0.2, 0.9},
    };
}

} // namespace

// Kept for putting back, the keys a reduction takes out leave the same
// curve as a plain reduction; any of them put back gives the original keys
// of every index not removed, byte for byte (the kept keys without the
// tangents the removal handed over), and all of them the original curve.
TEST(VFCurveFilterConstantKeyReducer, KeysKeptForPuttingBackComeBackAsTheyWere)
{
    int putBack = 0;
    for (const ReducerSettings& setting : KeptForPuttingBackSettings()) {
        keyruns::ForEachCurve([&](const std::string& name, const std::function<std::unique_ptr<VFCurve>()>& make) {
            SCOPED_TRACE(std::string(setting.name) + ", " + name);
            VFCurveFilterConstantKeyReducer filter;
            Configure(filter, setting);
            std::unique_ptr<VFCurve> original = make();
            const int count = original->KeyGetCount();
            std::unique_ptr<VFCurve> expected = make();
            filter.Apply(*expected);
            std::unique_ptr<VFCurve> actual = make();
            VFCurveRemovedKeys removed;
            filter.ApplyKeepingRemoved(*actual, removed);
            keyruns::ExpectSameKeys(*expected, *actual);
            int out = 0;
            for (int k = 0; k < count; ++k)
                out += removed.IsRemoved(k) ? 1 : 0;
            ASSERT_EQ(out, count - actual->KeyGetCount());

            // Every other key taken out goes back.
            std::vector<int> back;
            for (int k = 0, n = 0; k < count; ++k) {
                if (removed.IsRemoved(k) && n++ % 2 == 0)
                    back.push_back(k);
            }
            removed.PutBack(back);
            VFCurve wanted;
            wanted.SetValue(expected->GetValue());
            wanted.ResizeKeyBuffer(count);
            wanted.KeyModifyBegin();
            for (int k = 0, index = 0; k < count; ++k) {
                VFCurveKey key = original->KeyGet(k);
                if (!removed.IsRemoved(k))
                    wanted.KeySet(index++, key);
            }
            wanted.KeyModifyEnd();
            keyruns::ExpectSameKeys(wanted, *actual);
            putBack += back.empty() ? 0 : 1;

            removed.PutBackAll();
            original->SetValue(expected->GetValue());
            keyruns::ExpectSameKeys(*original, *actual);
        });
    }
    EXPECT_GT(putBack, 500);

    // A curve whose every key went keeps its value and no storage once let go.
    VFCurve still;
    AddKeys(still, {{0.0, 4.f}, {1.0, 4.f}, {2.0, 4.f}});
    {
        VFCurveRemovedKeys removed;
        VFCurveFilterConstantKeyReducer().ApplyKeepingRemoved(still, removed);
        EXPECT_EQ(still.KeyGetCount(), 0);
        EXPECT_TRUE(removed.IsRemoved(1));
        removed.PutBack({1});
        EXPECT_EQ(KeyTimes(still), (std::vector<double>{1.0}));
        removed.PutBack({0, 2});
        EXPECT_EQ(KeyTimes(still), (std::vector<double>{0.0, 1.0, 2.0}));
    }
    // A removal given up while an exception passes finishes as a plain one,
    // holding nothing: keeping the keys would allocate.
    VFCurve givenUp;
    AddKeys(givenUp, {{0.0, 1.f}, {1.0, 1.f}, {2.0, 1.f}, {3.0, 5.f}});
    {
        VFCurveRemovedKeys removed;
        try {
            VFCurveKeyRemoval removal(givenUp, &removed);
            removal.RemoveRun(1, 1);
            throw std::runtime_error("given up");
        } catch (const std::runtime_error&) {
        }
        EXPECT_FALSE(removed.IsHolding());
        EXPECT_EQ(KeyTimes(givenUp), (std::vector<double>{0.0, 2.0, 3.0}));
    }
    VFCurve gone;
    AddKeys(gone, {{0.0, 4.f}, {1.0, 4.f}});
    {
        VFCurveRemovedKeys removed;
        VFCurveFilterConstantKeyReducer().ApplyKeepingRemoved(gone, removed);
    }
    EXPECT_EQ(gone.KeyGetCount(), 0);
    EXPECT_EQ(gone.GetValue(), 4.0f);
}

// The keys a reduction takes out say where the curve left may give another
// value than a key held: at the time of every other removed key it gives
// the key's value exactly. ValueAt gives at every key's time what the curve
// gives there. Both hold before and after keys are put back, whatever the
// kinds of keys and the extrapolation at the ends.
TEST(VFCurveFilterConstantKeyReducer, KeysTakenOutSayWhereTheCurveMayHaveMoved)
{
    const unsigned int ends[] = {kVFCURVE_EXTRAPOLATION_CONST, kVFCURVE_EXTRAPOLATION_REPETITION,
                                 kVFCURVE_EXTRAPOLATION_KEEP_SLOPE};
    int same = 0;
    int changed = 0;
    for (const ReducerSettings& setting : KeptForPuttingBackSettings()) {
        for (const unsigned int end : ends) {
            keyruns::ForEachCurve([&](const std::string& name, const std::function<std::unique_ptr<VFCurve>()>& make) {
                SCOPED_TRACE(std::string(setting.name) + ", " + name + ", extrapolation " + std::to_string(end));
                std::unique_ptr<VFCurve> original = make();
                std::unique_ptr<VFCurve> curve = make();
                for (VFCurve* c : {original.get(), curve.get()}) {
                    c->SetPreExtrapolation(end);
                    c->SetPostExtrapolation(end);
                }
                const int count = original->KeyGetCount();
                VFCurveFilterConstantKeyReducer filter;
                Configure(filter, setting);
                VFCurveRemovedKeys removed;
                filter.ApplyKeepingRemoved(*curve, removed);
                const auto expectAnswers = [&] {
                    const std::vector<int>& listed = removed.Changed();
                    EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end()));
                    VFCurveRemovedKeys::Walk walk;
                    for (int k = 0; k < count; ++k) {
                        const VTime time = original->KeyGetTime(k);
                        const float value = curve->Evaluate(time);
                        const bool isListed = std::binary_search(listed.begin(), listed.end(), k);
                        if (isListed) {
                            EXPECT_TRUE(removed.IsRemoved(k)) << "key " << k;
                            ++changed;
                        } else if (removed.IsRemoved(k)) {
                            EXPECT_EQ(value, original->KeyGetValue(k)) << "key " << k;
                            ++same;
                        }
                        if (removed.IsHolding()) {
                            EXPECT_EQ(removed.ValueAt(k, time, walk), value) << "key " << k;
                        }
                    }
                };
                expectAnswers();
                std::vector<int> back;
                for (int k = 0, n = 0; k < count; ++k) {
                    if (removed.IsRemoved(k) && n++ % 3 == 0)
                        back.push_back(k);
                }
                removed.PutBack(back);
                expectAnswers();
            });
        }
    }
    // Both answers are given: keys held in flat stretches, and keys whose
    // values the curve left does not give exactly.
    EXPECT_GT(same, 1000);
    EXPECT_GT(changed, 1000);

    // Keys of the value of the kept keys on both sides, in a stretch that
    // bends away from it between them (tangents not flat, weighted or not),
    // are listed; in a flat one they are not.
    struct Stretch
    {
        const char* name;
        float rightSlope;
        unsigned int weights;
        bool listed;
    };
    const Stretch stretches[] = {
        {"flat", 0.0f, kVFCURVE_WEIGHTED_NONE, false},
        {"bending", 5.0f, kVFCURVE_WEIGHTED_NONE, true},
        {"bending, weighted", 5.0f, kVFCURVE_WEIGHTED_ALL, true},
    };
    for (const Stretch& stretch : stretches) {
        SCOPED_TRACE(stretch.name);
        VFCurve curve;
        curve.ResizeKeyBuffer(5);
        curve.KeyModifyBegin();
        const float values[] = {0.f, 0.f, 0.f, 0.f, 1.f};
        for (int k = 0; k < 5; ++k) {
            VTime time;
            time.SetSecondDouble(k);
            curve.KeySet(k, time, values[k], kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_USER,
                         k == 0 ? stretch.rightSlope : 0.0f, 0.0f, k == 0 ? stretch.weights : kVFCURVE_WEIGHTED_NONE,
                         0.3f, 0.3f);
        }
        curve.KeyModifyEnd();
        VFCurveRemovedKeys removed;
        {
            VFCurveKeyRemoval removal(curve, &removed);
            removal.RemoveRun(1, 2);
        }
        ASSERT_EQ(curve.KeyGetCount(), 3);
        const std::vector<int> listed = stretch.listed ? std::vector<int>{1, 2} : std::vector<int>();
        EXPECT_EQ(removed.Changed(), listed);
        for (int k = 1; k <= 2 && !stretch.listed; ++k) {
            VTime time;
            time.SetSecondDouble(k);
            EXPECT_EQ(curve.Evaluate(time), 0.0f) << "key " << k;
        }
    }
}
