#include "qmtimage/VQmtWeightInfo.h"

#include <cmath>

namespace {

// The square root of 2 pi: the divisor of the standard normal density.
const double kSqrtTwoPi = 2.5066282746310002;

double FilterValue(EScalingFilterMode mode, double t, double radius)
{
    switch (mode) {
    case eBoxFilter:
        return GetBoxFilter(t, radius);
    case eLinearFilter:
        return GetLinearFilter(t, radius);
    case eGaussianFilter:
        return GetGaussianFilter(t, radius);
    }
    return 0.0;
}

} // namespace

double GetBoxFilter(double x, double radius)
{
    return std::fabs(x) <= radius ? 1.0 : 0.0;
}

double GetLinearFilter(double x, double radius)
{
    const double d = std::fabs(x);
    return d < radius ? radius - d : 0.0;
}

double GetGaussianFilter(double x, double radius)
{
    return std::fabs(x) <= radius ? std::exp(-x * x / 2.0) / kSqrtTwoPi : 0.0;
}

namespace {
// A sample position as an int, held within [-1, count]: positions outside
// the input are clamped to it afterwards anyway, and an extreme scale must not
// turn into an int it does not fit.
int SampleIndex(double position, int count)
{
    if (!(position > -1.0))
        return -1;
    return position < static_cast<double>(count) ? static_cast<int>(position) : count;
}
} // namespace

bool FillWeightInformation(VArrayTemplate<VQmtWeightInfo*>& weights, double scale, int outputCount, int inputCount,
                           EScalingFilterMode mode, double radius)
{
    if (radius == 0.0)
        radius = mode == eBoxFilter ? 0.5 : mode == eGaussianFilter ? 3.0 : 1.0;
    double support = radius;
    double filterScale = 1.0;
    if (scale < 1.0) {
        // Shrinking widens the window so that every source sample counts.
        support = radius / scale;
        filterScale = scale;
    }
    if (outputCount <= 0 || inputCount <= 0 || !(scale > 0.0))
        return true;
    // A window wider than the input takes the whole input: bounding it keeps
    // the sample counts within an int for any scale, however small.
    const int halfLimit = SampleIndex(std::ceil(support), inputCount);
    const int limit = 2 * halfLimit;
    for (int i = 0; i < outputCount; ++i) {
        VQmtWeightInfo* info = new VQmtWeightInfo;
        if (weights.Add(info) < 0) {
            delete info;
            return true;
        }
        const double centre = i / scale;
        int first = SampleIndex(std::floor(centre - support), inputCount);
        if (first < 0)
            first = 0;
        if (first > inputCount - 1)
            first = inputCount - 1;
        int last = SampleIndex(std::ceil(centre + support), inputCount);
        if (last > inputCount - 1)
            last = inputCount - 1;
        if (last - first > limit) {
            if (first < halfLimit)
                ++first;
            else
                --last;
        }
        if (last < first)
            last = first;
        info->mFirst = first;
        info->mLast = last;
        if (!info->mWeights.SetCount(last - first + 1))
            continue;
        double sum = 0.0;
        for (int j = first; j <= last; ++j) {
            const double weight = FilterValue(mode, (centre - j) * filterScale, radius) * filterScale;
            info->mWeights[j - first] = weight;
            sum += weight;
        }
        if (sum > 0.0) {
            for (int j = 0; j <= last - first; ++j)
                info->mWeights[j] /= sum;
        } else if (mode == eBoxFilter || mode == eLinearFilter || mode == eGaussianFilter) {
            // No sample falls under the filter (a narrow box between two
            // samples): the nearest sample stands for the output.
            int nearest = SampleIndex(std::floor(centre + 0.5), inputCount);
            nearest = nearest < first ? first : nearest > last ? last : nearest;
            info->mWeights[nearest - first] = 1.0;
        }
    }
    return true;
}

void FreeWeightInformation(VArrayTemplate<VQmtWeightInfo*>& weights)
{
    for (int i = weights.GetCount() - 1; i >= 0; --i)
        delete weights[i];
    weights.Clear();
}
