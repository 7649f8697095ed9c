/*
 * Thins a curve by starting from two end keys and adding back the source key that deviates most,
 * until the remaining ones lie within mPrecision. Apply on one curve clips the window to the keys,
 * has KeyReducer build the reduced keys in a separate curve and merges them back. KeyReducer must
 * set the end keys first, because Subdivise and InsertWorstKey measure errors against the target
 * as built so far. The array and node forms run the base class's Apply and, when key sync is on,
 * finish with a VFCurveFilterKeySync over the same window.
 */
#include "animation/filters/VFCurveFilterKeyReducer.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "animation/filters/VFCurveFilterKeySync.h"
#include "animation/filters/VFCurveUtils.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {
// A text's position is the code passed to SetLastError, so code 1 means "Left unchanged"; the
// count given to the constructor must follow the array's length.
const char* const kKeyReducerMessages[] = {"No key", "Left unchanged"};
}

VLEGACY_CLASS_REGISTER(VFCurveFilterKeyReducer, "VFCurveFilterKeyReducer", VFCurveFilter)
VLEGACY_CLASS_IMPLEMENT(VFCurveFilterKeyReducer, VFCurveFilter, VObject)

VFCurveFilterKeyReducer::VFCurveFilterKeyReducer()
    : VFCurveFilter("Bezier Fit/Key Reducer", kKeyReducerMessages, 2), mPrecision(1.0), mDepth(0), mKeySync(false)
{
    VFCurveFilter::Reset();
}

VFCURVEFILTER_DESTRUCTION(VFCurveFilterKeyReducer)

void VFCurveFilterKeyReducer::Reset()
{
    mPrecision = 1.0;
    mKeySync = false;
    VFCurveFilter::Reset();
}

bool VFCurveFilterKeyReducer::Apply(VFCurve& curve)
{
    const int count = curve.KeyGetCount();
    if (count < 2) {
        mError.SetLastError(1, "KeyReducer, No key were changed by filter.");
        return false;
    }
    // Clipping to the first and last key makes an open-ended window finite. What remains must last
    // longer than zero seconds, so a window outside the keys is refused.
    const VTime start = std::max(mStartTime, curve.KeyGetTime(0));
    const VTime stop = std::min(mStopTime, curve.KeyGetTime(count - 1));
    if (stop.GetSecondDouble() - start.GetSecondDouble() <= 0.0) {
        mError.SetLastError(1, "KeyReducer, Invalid Time Span. No key were changed by filter.");
        return false;
    }
    std::unique_ptr<VFCurve> reduced(new VFCurve());
    reduced->CopyFrom(curve, false);
    KeyReducer(curve, *reduced, start, stop);
    // The merge writes its result into curve, so it is handed a full copy of the old keys rather
    // than curve itself as input.
    std::unique_ptr<VFCurve> full(new VFCurve());
    full->CopyFrom(curve, true);
    VFCurveUtils::Merge(*full, *reduced, curve);
    return true;
}

bool VFCurveFilterKeyReducer::KeyReducer(VFCurve& source, VFCurve& target, VTime start, VTime stop)
{
    mDepth = 0;
    const int count = source.KeyGetCount();
    if (count == 0)
        return true;
    // Widens the window outwards to whole keys: positions 2.4 and 6.3 give first = 2 and last = 7.
    // The clamps keep both indices valid and last no smaller than first.
    int first = static_cast<int>(std::floor(source.KeyFind(start)));
    int last = static_cast<int>(std::ceil(source.KeyFind(stop)));
    first = std::min(std::max(first, 0), count - 1);
    last = std::min(std::max(last, first), count - 1);

    const VTime firstTime = source.KeyGetTime(first);
    int index = target.KeyAdd(firstTime);
    // A key holds its own right slope and the left slope of the key after it. Until something is
    // inserted, the key after this one is last, hence the slope taken from there.
    if (index >= 0)
        target.KeySet(index, firstTime, source.KeyGetValue(first), kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_USER,
                      source.KeyGetRightDerivative(first), source.KeyGetLeftDerivative(last), kVFCURVE_WEIGHTED_NONE,
                      kVFCURVE_DEFAULT_WEIGHT_VALUE, kVFCURVE_DEFAULT_WEIGHT_VALUE, 0.0f, 0.0f);
    const VTime lastTime = source.KeyGetTime(last);
    index = target.KeyAdd(lastTime);
    if (index >= 0)
        target.KeySet(index, lastTime, source.KeyGetValue(last), kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO,
                      0.0f, 0.0f, kVFCURVE_WEIGHTED_NONE, kVFCURVE_DEFAULT_WEIGHT_VALUE, kVFCURVE_DEFAULT_WEIGHT_VALUE,
                      0.0f, 0.0f);
    Subdivise(source, target, first, last);
    return true;
}

double VFCurveFilterKeyReducer::FindMaxError(VFCurve& source, VFCurve& target, int first, int last, int& index)
{
    if (first >= last)
        return 0.0;
    double largest = 0.0;
    int hint = 0;
    for (int i = first; i < last; ++i) {
        const double value = double(target.Evaluate(source.KeyGetTime(i), &hint));
        const double difference = value - double(source.KeyGetValue(i));
        const double square = difference * difference;
        // The strict comparison keeps the earliest of equal errors and leaves index alone when the
        // target matches exactly, which InsertWorstKey relies on.
        if (square > largest) {
            largest = square;
            index = i;
        }
    }
    return largest;
}

bool VFCurveFilterKeyReducer::InsertWorstKey(VFCurve& source, VFCurve& target, int a, int b, int& inserted)
{
    int m = a;
    const double error = FindMaxError(source, target, a, b, m);
    // Errors are squared, so the precision is too: with 1.0, a deviation of 1.5 gives 2.25 and
    // inserts a key, one of 0.5 gives 0.25 and does not. An m still equal to a means no key inside
    // the span deviates.
    if (!(error > mPrecision * mPrecision) || m <= a || m >= b)
        return false;
    const VTime time = source.KeyGetTime(m);
    const int n = target.KeyAdd(time);
    if (n < 0)
        return false;
    const float right = source.KeyGetRightDerivative(m);
    const float left = source.KeyGetLeftDerivative(m);
    const unsigned int mode = right == left ? kVFCURVE_TANGEANT_USER : kVFCURVE_TANGEANT_BREAK;
    // Inserting splits a segment in two. The left slope at its far end, stored so far in key n -
    // 1, moves to the new key, and key n - 1 then receives the new key's own left slope.
    const float nextLeft = n > 0 ? target.KeyGetDataDouble(n - 1, eVFCURVE_NEXT_LEFT_SLOPE) : 0.0f;
    target.KeySet(n, time, source.KeyGetValue(m), kVFCURVE_INTERPOLATION_CUBIC, mode, right, nextLeft,
                  kVFCURVE_WEIGHTED_NONE, kVFCURVE_DEFAULT_WEIGHT_VALUE, kVFCURVE_DEFAULT_WEIGHT_VALUE, 0.0f, 0.0f);
    if (n > 0)
        target.KeySetDataDouble(n - 1, eVFCURVE_NEXT_LEFT_SLOPE, left);
    inserted = m;
    return true;
}

bool VFCurveFilterKeyReducer::Subdivise(VFCurve& source, VFCurve& target, int first, int last)
{
    // The nested subdivisions run on an explicit stack, in the order of a
    // recursion: the span before the inserted key fully, then the one after.
    struct Step
    {
        int a;
        int b;
        int m;
        int state;
    };
    int m = 0;
    if (!InsertWorstKey(source, target, first, last, m))
        return false;
    std::vector<Step> steps;
    steps.push_back({first, last, m, 0});
    mDepth = 1;
    while (!steps.empty()) {
        const size_t top = steps.size() - 1;
        // Taken as a copy because push_back may move the vector's storage; state changes therefore
        // go through steps[top], before any push.
        const Step step = steps[top];
        mDepth = static_cast<int>(steps.size());
        int inserted = 0;
        switch (step.state) {
        // States 0 and 2 open the spans before and after m, states 1 and 3 report them once their
        // nested steps are done. A span without a key strictly inside skips its report. Each
        // nested span is shorter than its parent, so the loop ends.
        case 0:
            steps[top].state = 1;
            if (step.m - step.a > 1) {
                if (InsertWorstKey(source, target, step.a, step.m, inserted))
                    steps.push_back({step.a, step.m, inserted, 0});
            } else {
                steps[top].state = 2;
            }
            break;
        case 1:
            // Progress is given as key indices wrapped in VTime, not as real times, and just for
            // the nine outermost levels.
            if (mDepth <= 9)
                UpdateProgressInformation(VTime(step.a), VTime(step.m));
            steps[top].state = 2;
            break;
        case 2:
            steps[top].state = 3;
            if (step.b - step.m > 1) {
                if (InsertWorstKey(source, target, step.m, step.b, inserted))
                    steps.push_back({step.m, step.b, inserted, 0});
            } else {
                steps[top].state = 4;
            }
            break;
        case 3:
            if (mDepth <= 9)
                UpdateProgressInformation(VTime(step.m), VTime(step.b));
            steps[top].state = 4;
            break;
        default:
            steps.pop_back();
            break;
        }
    }
    mDepth = 0;
    return true;
}

bool VFCurveFilterKeyReducer::Apply(VFCurve** curves, int count)
{
    const bool keySync = mKeySync;
    // Switched off during the base call, so that a nested call of these overloads cannot
    // synchronise early; the saved value is put back before returning.
    mKeySync = false;
    const bool result = VFCurveFilter::Apply(curves, count);
    // Synchronising has to follow the reduction, which picks keys for each curve separately. Its
    // outcome does not alter the returned result.
    if (keySync && count > 1) {
        VFCurveFilterKeySync sync;
        sync.SetStartTime(mStartTime);
        sync.SetStopTime(mStopTime);
        sync.Apply(curves, count);
    }
    mKeySync = keySync;
    return result;
}

bool VFCurveFilterKeyReducer::Apply(VFCurveNode& node, bool recursive)
{
    const bool keySync = mKeySync;
    mKeySync = false;
    const bool result = VFCurveFilter::Apply(node, recursive);
    if (keySync && node.GetCount() > 1) {
        VFCurveFilterKeySync sync;
        sync.SetStartTime(mStartTime);
        sync.SetStopTime(mStopTime);
        sync.Apply(node, recursive);
    }
    mKeySync = keySync;
    return result;
}
