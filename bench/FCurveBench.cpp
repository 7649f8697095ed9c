// Curve key search and key insertion: random evaluation of curves of growing
// size beside a plain bisection with Hermite segments, and keys added in
// random order inside one key-modification batch beside append-then-sort.
#include "animation/fcurve/VFCurve.h"

#include "BenchClock.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {
// Two frames, 3079077200 ticks, already exceed a signed 32-bit integer, so each index is widened
// to int64_t before it is multiplied. The last of a million keys lies near 1.54e15 ticks, which a
// double still holds exactly.
constexpr int64_t kFrameTicks = 1539538600LL; // one frame at 30 per second

// The baseline curve: three parallel arrays with one entry per key. Times must ascend, and at
// least one key must exist before Evaluate is called.
struct PlainCurve
{
    std::vector<int64_t> times;
    std::vector<double> values;
    std::vector<double> slopes;

    double Evaluate(int64_t t) const
    {
        // Besides holding the end values outside the keys, these two tests keep n between 1 and
        // size - 1 below, so both ends of the segment exist.
        if (t <= times.front())
            return values.front();
        if (t >= times.back())
            return values.back();
        // The first key strictly later than t ends the segment. With keys at 0, 10 and 20, t = 10
        // gives n = 2 and i = 1, so u is 0 and the result is exactly that key's value. dt is
        // therefore never zero.
        const size_t n = size_t(std::upper_bound(times.begin(), times.end(), t) - times.begin());
        const size_t i = n - 1;
        const double dt = double(times[n] - times[i]);
        const double u = double(t - times[i]) / dt;
        const double u2 = u * u;
        const double u3 = u2 * u;
        // Slopes are in value per tick, hence the factor dt. With flat slopes, u = 0.25 weighs the
        // left key by 0.84375 and the right one by 0.15625.
        return (2 * u3 - 3 * u2 + 1) * values[i] + (u3 - 2 * u2 + u) * dt * slopes[i] + (-2 * u3 + 3 * u2) * values[n] +
               (u3 - u2) * dt * slopes[n];
    }
};

void RandomEvaluation(int keys, std::mt19937_64& random)
{
    VFCurve* curve = VFCurveCreate();
    PlainCurve plain;
    std::uniform_real_distribution<float> value(-100.0f, 100.0f);
    curve->ResizeKeyBuffer(keys);
    for (int i = 0; i < keys; ++i) {
        const float v = value(random);
        curve->KeyAppendFast(VTime(int64_t(i) * kFrameTicks), v);
        plain.times.push_back(int64_t(i) * kFrameTicks);
        plain.values.push_back(v);
        plain.slopes.push_back(0.0);
    }
    const int evaluations = 200000;
    // Both bounds are inclusive, so every time falls within the keyed range. Drawing the times
    // beforehand keeps the generator out of the timings and gives both curves the same queries.
    std::uniform_int_distribution<int64_t> when(0, int64_t(keys - 1) * kFrameTicks);
    std::vector<int64_t> times(evaluations);
    for (int64_t& t : times)
        t = when(random);

    float sum = 0.0f;
    const double library = bench::MedianOf5([&] {
        for (int64_t t : times)
            sum += curve->Evaluate(VTime(t));
    });
    double plainSum = 0.0;
    const double baseline = bench::MedianOf5([&] {
        for (int64_t t : times)
            plainSum += plain.Evaluate(t);
    });
    // Using the sums keeps the compiler from dropping the evaluation loops.
    bench::Keep(sum);
    bench::Keep(plainSum);
    char what[96];
    std::snprintf(what, sizeof what, "random evaluation, %d keys (per evaluation)", keys);
    bench::Report(what, library, "bisection + Hermite", baseline, evaluations, 1e6, "us");
    curve->Destroy();
}

void RandomInsertion(int keys, bool batch, std::mt19937_64& random)
{
    std::vector<int64_t> order(static_cast<size_t>(keys));
    for (int i = 0; i < keys; ++i)
        order[size_t(i)] = int64_t(i) * kFrameTicks;
    // The shuffled times are all distinct, which is why the finished curve must hold exactly as
    // many keys as were added.
    std::shuffle(order.begin(), order.end(), random);

    VFCurve* curve = nullptr;
    const double library = bench::MedianOf5(
        [&] {
            // Each run needs an empty curve. The last one survives for the count check and is
            // destroyed after it.
            if (curve != nullptr)
                curve->Destroy();
            curve = VFCurveCreate();
        },
        [&] {
            VFCurveKey key{};
            if (batch)
                curve->KeyModifyBegin();
            for (int64_t t : order) {
                key.Set(VTime(t), 1.0f, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO, 0.0f, 0.0f,
                        kVFCURVE_WEIGHTED_NONE, kVFCURVE_DEFAULT_WEIGHT_VALUE, kVFCURVE_DEFAULT_WEIGHT_VALUE, 0.0f,
                        0.0f);
                curve->KeyAdd(VTime(t), key);
            }
            // Ending the batch belongs to the timed part, so work put off until then is counted
            // too.
            if (batch)
                curve->KeyModifyEnd();
        });
    if (curve->KeyGetCount() != keys)
        std::printf("  (curve holds %d keys, expected %d)\n", curve->KeyGetCount(), keys);
    curve->Destroy();

    std::vector<VFCurveKey> plain;
    // Clearing keeps the capacity, so the reserve below allocates in the first run only.
    const double baseline =
        bench::MedianOf5([&] { plain.clear(); },
                         [&] {
                             VFCurveKey key{};
                             plain.reserve(order.size());
                             for (int64_t t : order) {
                                 key.Set(VTime(t), 1.0f, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO, 0.0f,
                                         0.0f, kVFCURVE_WEIGHTED_NONE, kVFCURVE_DEFAULT_WEIGHT_VALUE,
                                         kVFCURVE_DEFAULT_WEIGHT_VALUE, 0.0f, 0.0f);
                                 plain.push_back(key);
                             }
                             std::sort(plain.begin(), plain.end(), [](const VFCurveKey& a, const VFCurveKey& b) {
                                 return a.GetTime() < b.GetTime();
                             });
                         });
    bench::Keep(plain);
    char what[96];
    std::snprintf(what, sizeof what, "adding %d keys in random order%s (total)", keys, batch ? ", one batch" : "");
    bench::Report(what, library, "append then sort", baseline, 1, 1e3, "ms");
}
} // namespace

int main()
{
    // The fixed seed repeats the same sequence in every run. The generator is shared by reference,
    // so reordering the calls changes the data each one gets.
    std::mt19937_64 random(20091);
    for (int keys : {1000, 10000, 100000, 1000000})
        RandomEvaluation(keys, random);
    RandomInsertion(10000, false, random);
    for (int keys : {10000, 100000, 1000000})
        RandomInsertion(keys, true, random);
    return 0;
}
