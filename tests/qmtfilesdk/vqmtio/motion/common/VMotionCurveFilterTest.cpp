#include "animation/fcurve/VFCurve.h"
#include "vqmtio/motion/common/VMotionCurveFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 240;

VTime FrameTime(int frame)
{
    VTime time;
    time.SetSecondDouble(frame / 120.0);
    return time;
}

// A curve keyed at every frame with the values, cubic with automatic
// tangents, as the motion readers key them.
std::unique_ptr<VFCurve> Keyed(const std::vector<double>& values)
{
    std::unique_ptr<VFCurve> curve(new VFCurve());
    curve->ResizeKeyBuffer(static_cast<int>(values.size()));
    curve->KeyModifyBegin();
    for (size_t j = 0; j < values.size(); ++j)
        curve->KeySet(static_cast<int>(j), FrameTime(static_cast<int>(j)), static_cast<float>(values[j]),
                      kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO);
    curve->KeyModifyEnd();
    return curve;
}

} // namespace

// The checked reduction asks its check only at the frames where a curve may
// now give another value than its key held: nowhere in a stretch a joint
// holds still, nor at a frame whose keys all stay. A frame that the check
// finds moved gets its keys back, so that at the end every frame is within
// what the check asks.
TEST(VMotionCurveFilter, TheCheckIsAskedOnlyWhereAValueMayHaveMoved)
{
    // X held at 10 for the first half, then turning; Y held at 0 throughout;
    // Z creeping 0.004 a frame (inside the reducer's band, so that its keys
    // go while the curve left does not give their values exactly).
    std::vector<double> file[3];
    for (int j = 0; j < kFrames; ++j) {
        file[0].push_back(j < kFrames / 2 ? 10.0 : 10.0 + 40.0 * std::sin(0.05 * (j - kFrames / 2)));
        file[1].push_back(0.0);
        file[2].push_back(j < kFrames / 2 ? 0.0 : 0.004 * (j - kFrames / 2));
    }
    // A check stricter than the reducer's band: the creeping Z moves past it.
    const double strict = 0.001;
    for (const bool creeping : {false, true}) {
        SCOPED_TRACE(creeping ? "creeping Z" : "still Z");
        std::unique_ptr<VFCurve> rotation[3] = {Keyed(file[0]), Keyed(file[1]),
                                                Keyed(creeping ? file[2] : std::vector<double>(kFrames, 0.0))};
        VFCurve* const curves[6] = {nullptr, nullptr, nullptr, rotation[0].get(), rotation[1].get(), rotation[2].get()};
        std::multiset<int> asked;
        const auto check = [&](int frame, const double*, const double* angles, double) {
            asked.insert(frame);
            for (int c = 0; c < 3; ++c) {
                const double expected = c == 2 && !creeping ? 0.0 : file[c][static_cast<size_t>(frame)];
                if (!(std::fabs(angles[c] - expected) <= strict))
                    return false;
            }
            return true;
        };
        VMotionCurveFilter::Apply(curves, FrameTime(0), FrameTime(1), kFrames, check);

        if (!creeping) {
            // Nothing asked while every curve holds still, nor where only
            // held curves lost keys (they give their values exactly).
            for (int j = 0; j < kFrames / 2 - 2; ++j)
                EXPECT_EQ(asked.count(j), 0u) << "frame " << j;
            EXPECT_LT(asked.size(), static_cast<size_t>(kFrames / 4));
        }
        // The curves left give every frame within the check.
        for (int j = 0; j < kFrames; ++j) {
            for (int c = 0; c < 3; ++c) {
                const double expected = c == 2 && !creeping ? 0.0 : file[c][static_cast<size_t>(j)];
                EXPECT_NEAR(rotation[c]->Evaluate(FrameTime(j)), expected, strict) << "frame " << j << " curve " << c;
            }
        }
        // Y and the held stretch lost their keys.
        EXPECT_LE(rotation[1]->KeyGetCount(), 1);
        EXPECT_LT(rotation[0]->KeyGetCount(), kFrames / 2 + 10);
        if (creeping) {
            // The check found the creep moved: Z's keys there came back.
            EXPECT_GT(asked.size(), 0u);
            EXPECT_GT(rotation[2]->KeyGetCount(), kFrames / 4);
        }
    }
}

// A check that no mending satisfies (it finds the first frame it is asked
// in every round moved) ends the reduction with every key back: the curves
// are as they were read, keys and values.
TEST(VMotionCurveFilter, FramesStillMovedAfterTheLastRoundPutEveryKeyBack)
{
    std::vector<double> file[3];
    for (int j = 0; j < kFrames; ++j) {
        // Creeping inside the reducer's band, so that keys go while the
        // curves left do not give their values exactly.
        file[0].push_back(10.0 + 0.004 * j);
        file[1].push_back(0.003 * j);
        file[2].push_back(-0.002 * j);
    }
    std::unique_ptr<VFCurve> rotation[3] = {Keyed(file[0]), Keyed(file[1]), Keyed(file[2])};
    VFCurve* const curves[6] = {nullptr, nullptr, nullptr, rotation[0].get(), rotation[1].get(), rotation[2].get()};
    // A round asks its frames in increasing order: a frame not above the one
    // asked before starts the next round, and fails.
    int previous = std::numeric_limits<int>::max();
    int rounds = 0;
    const auto check = [&](int frame, const double*, const double*, double) {
        const bool first = frame <= previous;
        previous = frame;
        rounds += first ? 1 : 0;
        return !first;
    };
    VMotionCurveFilter::Apply(curves, FrameTime(0), FrameTime(1), kFrames, check);
    EXPECT_GT(rounds, 1);
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE("curve " + std::to_string(c));
        ASSERT_EQ(rotation[c]->KeyGetCount(), kFrames);
        for (int j = 0; j < kFrames; ++j)
            EXPECT_EQ(rotation[c]->KeyGetValue(j), static_cast<float>(file[c][static_cast<size_t>(j)])) << j;
    }
}

// A frame takes the answer of the frame asked before it only when the
// curves give the same values there and the file holds the same values at
// both frames; otherwise its own check is worked out.
TEST(VMotionCurveFilter, ARepeatedCheckReusesAnAnswerOnlyForTheSameValuesInCurvesAndFile)
{
    const double held[6] = {1.0, 2.0, 3.0, 10.0, 20.0, 30.0};
    const double moved[6] = {1.0, 2.0, 3.0, 10.0, 20.0, 30.5};
    struct Case
    {
        const char* what;
        bool fileSame; // what SameFrames answers (when given)
        bool given;    // whether SameFrames is given
        const double* second;
        int asked; // checks worked out for the two frames
        bool secondWithin;
    } cases[] = {
        {"curves and file the same", true, true, held, 1, true},
        {"the file differs", false, true, held, 2, false},
        {"nothing says the file is the same", true, false, held, 2, false},
        {"the curves differ", true, true, moved, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int asked = 0;
        // Frame 3 is within, frame 4 is not.
        const VMotionCurveFilter::FrameCheck check = [&](int frame, const double*, const double*, double) {
            ++asked;
            return frame == 3;
        };
        const VMotionCurveFilter::SameFrames same =
            c.given ? VMotionCurveFilter::SameFrames([&](int, int) { return c.fileSame; })
                    : VMotionCurveFilter::SameFrames();
        VMotionCurveFilter::RepeatedCheck repeated(check, same, 0.01);
        EXPECT_TRUE(repeated.Within(3, held));
        EXPECT_EQ(repeated.Within(4, c.second), c.secondWithin);
        EXPECT_EQ(asked, c.asked);
    }
}
