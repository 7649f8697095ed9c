/*
 * Re-expresses nine translation, rotation and scaling curves for another set of pivot, offset and
 * outer matrices and another rotation order. For each sample, ConvertValues builds one total
 * matrix from the source cell with ComputeTotalMatrix and splits it with ExtractTransforms using
 * the destination cell. DoConvert samples at mResamplingPeriod into fresh curves and replaces the
 * originals at the end. Apply on a node inverts the destination cell around that call, then can
 * unroll and resample the rotation and remove constant keys.
 */
#include "animation/filters/VFCurveFilterMatrixConverter.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "animation/filters/VFCurveFilterConstantKeyReducer.h"
#include "animation/filters/VFCurveFilterResample.h"
#include "animation/filters/VFCurveFilterUnroll.h"
#include "animation/filters/VFCurveUtils.h"
#include "base/math/VPLRotationOrder.h"
#include "base/math/VmKernels.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
// The code passed to SetLastError is the index here: 2 for the wrong Apply form, 3 for missing
// curves. The constructor's count of 4 must match.
const char* const kMatrixConverterMessages[] = {
    "No key", "Left unchanged", "Invalid Apply method.  Use VFCurveFilterMatrixConverter::Apply(VFCurveNode&, bool)",
    "Missing at least a transform VFCurve.  pCurveNode must possess T(x, y, z), R(x, y, z), S(x, y, z) VFCurves"};

// Leaves out 3, 7, 11 and 15, the fourth column, which stays constant for affine transforms that
// keep their translation in row 3.
constexpr int kUsedElements[12] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14};

// a then b, for points as row vectors.
VgeAMatrix Then(const VgeAMatrix& a, const VgeAMatrix& b)
{
    VgeAMatrix result;
    // VgeMult takes the transform applied last as its first operand, hence the swapped arguments.
    VgeMult(result, b, a);
    return result;
}

// Uses the transpose divided by squared row lengths, which is a true inverse just when the three
// rows are perpendicular: a row (2, 0, 0) has squared length 4 and gives 2 * 0.25 = 0.5. A zero
// row gives zeros instead of a division by zero. The translation comes second because it is passed
// through the inverted 3x3 part.
VgeAMatrix Inverse(const VgeAMatrix& m)
{
    VgeAMatrix result;
    for (int j = 0; j < 3; ++j) {
        const double length2 = m[j][0] * m[j][0] + m[j][1] * m[j][1] + m[j][2] * m[j][2];
        const double factor = length2 != 0.0 ? 1.0 / length2 : 0.0;
        for (int i = 0; i < 3; ++i)
            result[i][j] = m[j][i] * factor;
    }
    for (int j = 0; j < 3; ++j) {
        double sum = 0.0;
        for (int i = 0; i < 3; ++i)
            sum += m[3][i] * result[i][j];
        result[3][j] = -sum;
    }
    return result;
}

VgeAMatrix MatrixConverterDiagonal(const double* s)
{
    // A default VgeAMatrix is the identity, so setting the diagonal is enough; Translation relies
    // on the same.
    VgeAMatrix result;
    for (int i = 0; i < 3; ++i)
        result[i][i] = s[i];
    return result;
}

VgeAMatrix Translation(const double* t)
{
    VgeAMatrix result;
    for (int i = 0; i < 3; ++i)
        result[3][i] = t[i];
    return result;
}

double Reciprocal(double x)
{
    // Zero maps to zero, so a collapsed axis gives a zero row rather than infinities that would
    // spread through the products.
    return x != 0.0 ? 1.0 / x : 0.0;
}

void SignedScale(double* scale, const VgeAMatrix& m)
{
    VmAtoVS(scale, m.Data());
}

// Rows divided by their signed lengths, read as Euler XYZ angles.
void RotationAngles(double* angles, const VgeAMatrix& m)
{
    double scale[3];
    SignedScale(scale, m);
    VgeAMatrix r;
    for (int i = 0; i < 3; ++i) {
        const double inverse = Reciprocal(scale[i]);
        for (int j = 0; j < 3; ++j)
            r[i][j] = m[i][j] * inverse;
    }
    VmRtoV(angles, r.Data());
}

// The rotation of a matrix rebuilt from its Euler XYZ angles.
VgeAMatrix RotationMatrix(const VgeAMatrix& m)
{
    // The detour through angles drops scale and translation. What comes back is a pure rotation,
    // so its transpose can serve as its inverse.
    double angles[3];
    RotationAngles(angles, m);
    VgeAMatrix r;
    VmVXYZtoR(r.Data(), angles);
    return r;
}

VgeAMatrix Transposed3(const VgeAMatrix& m)
{
    VgeAMatrix result;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            result[i][j] = m[j][i];
    }
    return result;
}

bool IsKnownTangentMode(unsigned int mode)
{
    // Compares whole values, so a mode carrying any extra bit counts as unknown and DoConvert
    // replaces it with the automatic mode.
    return mode == kVFCURVE_TANGEANT_AUTO || mode == kVFCURVE_TANGEANT_AUTO_BREAK || mode == kVFCURVE_TANGEANT_TCB ||
           mode == kVFCURVE_TANGEANT_USER || mode == kVFCURVE_TANGEANT_BREAK;
}

VgeAMatrix MakeIdentity()
{
    return VgeAMatrix();
}
} // namespace

VLEGACY_CLASS_REGISTER(VFCurveFilterMatrixConverter, "VFCurveFilterMatrixConverter", VFCurveFilter)
VLEGACY_CLASS_IMPLEMENT(VFCurveFilterMatrixConverter, VFCurveFilter, VObject)

VgeAMatrix VFCurveFilterMatrixConverter::smId = MakeIdentity();

VFCurveFilterMatrixConverter::Cell::Cell() : mAllIdentity(true)
{
    for (int i = 0; i < eMatrixCount; ++i) {
        mMatrices[i].Init();
        mIdentity[i] = true;
    }
}

void VFCurveFilterMatrixConverter::Cell::Reset()
{
    for (bool& flag : mIdentity)
        flag = true;
    mAllIdentity = true;
}

// Works in place and skips identity slots. Apply on a node calls it before the conversion and
// again afterwards to get the given matrices back, up to rounding.
void VFCurveFilterMatrixConverter::Cell::InverseMatrices()
{
    if (mAllIdentity)
        return;
    for (int i = 0; i < eMatrixCount; ++i) {
        if (!mIdentity[i])
            mMatrices[i] = Inverse(mMatrices[i]);
    }
}

// The period starts at 0, which DoConvert refuses, so a caller has to set one before converting.
VFCurveFilterMatrixConverter::VFCurveFilterMatrixConverter()
    : VFCurveFilter("FCurve Matrix Converter", kMatrixConverterMessages, 4), mResamplingPeriod(0),
      mResamplingOnFrameRateMultiple(true), mApplyUnroll(true), mApplyConstantKeyReducer(true), mSourceRotationOrder(0),
      mDestRotationOrder(0), mGenerateLastKeyExactlyAtEndTime(true), mResampleTranslation(true), mForceApply(false)
{
    VFCurveFilter::Reset();
}

VFCURVEFILTER_DESTRUCTION(VFCurveFilterMatrixConverter)

void VFCurveFilterMatrixConverter::Reset()
{
    // The resampling period, both rotation orders and mForceApply are not touched here and keep
    // their values.
    mResamplingOnFrameRateMultiple = true;
    mApplyUnroll = true;
    mApplyConstantKeyReducer = true;
    mGenerateLastKeyExactlyAtEndTime = true;
    mResampleTranslation = true;
    mSource.Reset();
    mDest.Reset();
    VFCurveFilter::Reset();
}

void VFCurveFilterMatrixConverter::SetMatrix(Cell& cell, EMatrixID id, VgeAMatrix& matrix)
{
    if (id < 0 || id >= eMatrixCount)
        return;
    bool identity = true;
    for (int k : kUsedElements) {
        cell.mMatrices[id].mData[k] = matrix.mData[k];
        // Written as a negated comparison so that a NaN element also marks the matrix as not being
        // the identity.
        if (!(std::fabs(matrix.mData[k] - smId.mData[k]) <= 1e-6))
            identity = false;
    }
    cell.mIdentity[id] = identity;
    // Can go from true to false here but not back; Cell::Reset raises it again. Setting a slot
    // back to identity therefore still leaves ExtractTransforms on its longer path.
    cell.mAllIdentity = cell.mAllIdentity && identity;
}

void VFCurveFilterMatrixConverter::SetSourceMatrix(EMatrixID id, VgeAMatrix& matrix)
{
    SetMatrix(mSource, id, matrix);
}

void VFCurveFilterMatrixConverter::SetDestMatrix(EMatrixID id, VgeAMatrix& matrix)
{
    SetMatrix(mDest, id, matrix);
}

void VFCurveFilterMatrixConverter::GetSourceMatrix(EMatrixID id, VgeAMatrix& matrix)
{
    // An id out of range leaves the caller's matrix as it was, and the fourth column is not
    // written in either case.
    if (id >= 0 && id < eMatrixCount) {
        for (int k : kUsedElements)
            matrix.mData[k] = mSource.mMatrices[id].mData[k];
    }
}

void VFCurveFilterMatrixConverter::GetDestMatrix(EMatrixID id, VgeAMatrix& matrix)
{
    if (id >= 0 && id < eMatrixCount) {
        for (int k : kUsedElements)
            matrix.mData[k] = mDest.mMatrices[id].mData[k];
    }
}

bool VFCurveFilterMatrixConverter::MatricesEquivalence(const VgeAMatrix* a, const VgeAMatrix* b)
{
    // Both arguments must point to eMatrixCount matrices, compared slot by slot with the tolerance
    // that SetMatrix uses.
    for (int i = 0; i < eMatrixCount; ++i) {
        for (int k : kUsedElements) {
            if (!(std::fabs(a[i].mData[k] - b[i].mData[k]) <= 1e-6))
                return false;
        }
    }
    return true;
}

void VFCurveFilterMatrixConverter::ComputeTotalMatrix(VgeAMatrix& result, Cell& cell, VgeAMatrix& t, VgeAMatrix& r,
                                                      VgeAMatrix& s)
{
    const VgeAMatrix* m = cell.mMatrices;
    const bool* id = cell.mIdentity;
    // With a pivot or a rotated offset, the resulting translation depends on rotation and scaling,
    // so the translation curves have to be rewritten even if the caller had turned that off.
    if (!id[eMatrixRotatedOffset] || !id[eMatrixRotationPivot] || !id[eMatrixScalingPivot])
        mResampleTranslation = true;

    // Parts are chained in the order in which a point meets them, so moving a line changes the
    // result. Identity slots are skipped to save products.
    VgeAMatrix total;
    auto then = [&](const VgeAMatrix& part) { total = Then(total, part); };
    auto thenSlot = [&](int slot) {
        if (!id[slot])
            then(m[slot]);
    };
    thenSlot(eMatrixInner);
    // Scaling happens around its pivot by moving the pivot to the origin and back: with a pivot at
    // x = 10 and a scale of 2, x = 11 becomes 1, then 2, then 12, while x = 10 stays put. The
    // rotation pivot follows the same pattern.
    if (!id[eMatrixScalingPivot])
        then(Inverse(m[eMatrixScalingPivot]));
    thenSlot(eMatrixScalingInner);
    then(s);
    thenSlot(eMatrixScalingOuter);
    thenSlot(eMatrixScalingPivot);
    if (!id[eMatrixRotationPivot])
        then(Inverse(m[eMatrixRotationPivot]));
    thenSlot(eMatrixRotationInner);
    then(r);
    thenSlot(eMatrixRotationOuter);
    thenSlot(eMatrixRotationPivot);
    if (!id[eMatrixRotatedOffset]) {
        // The offset is carried through the rotation, but just its resulting position enters the
        // total: (1, 0, 0) turned by 90 degrees about z adds (0, 1, 0). The RotatedOffsetInner and
        // RotatedOffsetOuter slots count when the matching rotation slot is the identity.
        VgeAMatrix offset = m[eMatrixRotatedOffset];
        if (!id[eMatrixRotationInner])
            offset = Then(offset, m[eMatrixRotationInner]);
        else if (!id[eMatrixRotatedOffsetInner])
            offset = Then(offset, m[eMatrixRotatedOffsetInner]);
        offset = Then(offset, r);
        if (!id[eMatrixRotationOuter])
            offset = Then(offset, m[eMatrixRotationOuter]);
        else if (!id[eMatrixRotatedOffsetOuter])
            offset = Then(offset, m[eMatrixRotatedOffsetOuter]);
        then(Translation(offset[3]));
    }
    thenSlot(eMatrixTranslationInner);
    then(t);
    thenSlot(eMatrixTranslationOuter);
    then(m[eMatrixOuter]);
    result = total;
}

void VFCurveFilterMatrixConverter::ExtractTransforms(double* scaling, double* rotation, double* translation,
                                                     VgeAMatrix& total, Cell& cell)
{
    // Without destination matrices the total is scaling, rotation, then translation. Putting the
    // reciprocal scale in front removes the scaling and leaves row 3, the translation, unchanged.
    if (cell.mAllIdentity) {
        SignedScale(scaling, total);
        const double inverse[3] = {Reciprocal(scaling[0]), Reciprocal(scaling[1]), Reciprocal(scaling[2])};
        const VgeAMatrix a = Then(MatrixConverterDiagonal(inverse), total);
        RotationAngles(rotation, a);
        for (int i = 0; i < 3; ++i)
            translation[i] = a[3][i];
        return;
    }
    const VgeAMatrix* d = cell.mMatrices;
    const bool* id = cell.mIdentity;
    VgeAMatrix a;
    auto thenSlot = [&](VgeAMatrix& acc, int slot) {
        if (!id[slot])
            acc = Then(acc, d[slot]);
    };
    // Slots are multiplied in as they stand, so cancelling a part needs the cell to hold inverses.
    // ScalingInner goes before Inner, the reverse of ComputeTotalMatrix, so that the two undo the
    // start of the chain.
    thenSlot(a, eMatrixScalingInner);
    thenSlot(a, eMatrixInner);
    a = Then(a, total);
    thenSlot(a, eMatrixTranslationOuter);
    thenSlot(a, eMatrixOuter);

    double product[3] = {1.0, 1.0, 1.0};
    for (int slot : {eMatrixScalingOuter, eMatrixRotationInner, eMatrixRotationOuter, eMatrixTranslationInner}) {
        if (id[slot])
            continue;
        double scale[3];
        SignedScale(scale, d[slot]);
        for (int i = 0; i < 3; ++i)
            product[i] *= scale[i];
    }
    double s[3];
    SignedScale(s, a);
    for (int i = 0; i < 3; ++i)
        s[i] = product[i] != 0.0 ? s[i] / product[i] : s[i];
    SignedScale(scaling, MatrixConverterDiagonal(s));

    // Undoes scaling, ScalingOuter and RotationInner from the front, again in reverse order, so
    // that a begins with the rotation itself.
    VgeAMatrix b;
    thenSlot(b, eMatrixRotationInner);
    thenSlot(b, eMatrixScalingOuter);
    const double inverse[3] = {Reciprocal(s[0]), Reciprocal(s[1]), Reciprocal(s[2])};
    b = Then(b, MatrixConverterDiagonal(inverse));
    a = Then(b, a);

    VgeAMatrix g;
    if (!id[eMatrixTranslationInner])
        g = RotationMatrix(d[eMatrixTranslationInner]);
    else if (!id[eMatrixRotationOuter])
        g = RotationMatrix(d[eMatrixRotationOuter]);
    const VgeAMatrix h = RotationMatrix(a);
    const VgeAMatrix hg = Then(h, Transposed3(g));
    VmRtoV(rotation, hg.Data());

    // Needs the rotation found above: its inverse and two more slots go in front of a before row 3
    // is read as the translation.
    VgeAMatrix c;
    thenSlot(c, eMatrixTranslationInner);
    thenSlot(c, eMatrixRotationOuter);
    c = Then(c, Inverse(hg));
    a = Then(c, a);
    for (int i = 0; i < 3; ++i)
        translation[i] = a[3][i];
}

void VFCurveFilterMatrixConverter::FindTimeInterval(VTime& start, VTime& stop, VFCurve** t, VFCurve** r, VFCurve** s)
{
    VFCurve* curves[9] = {t[0], t[1], t[2], r[0], r[1], r[2], s[0], s[1], s[2]};
    // The stop is the latest last key, limited by mStopTime; the start is the earliest first key,
    // limited by mStartTime. At least one curve must have keys, otherwise stop remains at minus
    // infinity, which is why DoConvert checks this first.
    stop = VTime(VTime::kMinusInfinity);
    for (VFCurve* curve : curves) {
        if (curve != nullptr && curve->KeyGetCount() > 0)
            stop = std::max(stop, curve->KeyGetTime(curve->KeyGetCount() - 1));
    }
    stop = std::min(stop, mStopTime);
    start = stop;
    for (VFCurve* curve : curves) {
        if (curve != nullptr && curve->KeyGetCount() > 0)
            start = std::min(start, curve->KeyGetTime(0));
    }
    start = std::max(start, mStartTime);
    // Moves the start onto a multiple of the period so that the samples fall on the grid: 107 with
    // a period of 10 becomes 100.
    if (mResamplingOnFrameRateMultiple && mResamplingPeriod.Get() > 0)
        start = (start / mResamplingPeriod) * mResamplingPeriod;
}

void VFCurveFilterMatrixConverter::ConvertValues(const double* t, const double* r, const double* s, double* outT,
                                                 double* outR, double* outS)
{
    VgeAMatrix sm = MatrixConverterDiagonal(s);
    VgeAMatrix rm;
    VPLRotationOrder(mSourceRotationOrder).V2M(rm.Data(), r);
    VgeAMatrix tm = Translation(t);
    VgeAMatrix total;
    ComputeTotalMatrix(total, mSource, tm, rm, sm);
    ExtractTransforms(outS, outR, outT, total, mDest);
    // ExtractTransforms delivers XYZ angles, which order 0 takes as they are. Other orders go
    // through a matrix and are read back in the wanted order.
    if (mDestRotationOrder != 0) {
        VgeAMatrix m;
        VmVXYZtoR(m.Data(), outR);
        double angles[3];
        VPLRotationOrder(mDestRotationOrder).M2V(angles, m.Data());
        for (int i = 0; i < 3; ++i)
            outR[i] = angles[i];
    }
}

bool VFCurveFilterMatrixConverter::DoConvert(VFCurve** curves)
{
    for (int i = 0; i < 9; ++i) {
        if (curves[i] == nullptr)
            return false;
    }
    VFCurve** t = curves;
    VFCurve** r = curves + 3;
    VFCurve** s = curves + 6;
    bool anyKeys = false;
    for (int i = 0; i < 9; ++i)
        anyKeys = anyKeys || curves[i]->KeyGetCount() > 0;

    // A period of zero or less would keep the sampling loop from advancing.
    const VTime period = mResamplingPeriod;
    if (period.Get() <= 0)
        return false;
    VTime start;
    VTime stop;
    int64_t samples = 0;
    if (anyKeys) {
        FindTimeInterval(start, stop, t, r, s);
        bool offGrid = false;
        if (stop > start && !VFCurveUtils::CountSamples(start, stop, period, samples, offGrid))
            return false;
        // Leaves room for the closing key, also when start equals stop and nothing was counted.
        samples += 2;
    }

    // Results go to separate curves because the originals are evaluated for every sample; they are
    // not written until all samples are done.
    std::unique_ptr<VFCurve> fresh[9];
    for (int i = 0; i < 9; ++i) {
        fresh[i].reset(new VFCurve());
        fresh[i]->CopyFrom(*curves[i], false);
    }
    auto read = [](VFCurve** c, double* v, int* hints, VTime time, bool defaults) {
        for (int i = 0; i < 3; ++i)
            v[i] = defaults ? double(c[i]->GetValue()) : double(c[i]->Evaluate(time, &hints[i]));
    };
    double tv[3];
    double rv[3];
    double sv[3];
    double out[9];
    // The default values are converted as well, so curves without any keys still give a correct
    // pose. The null hints are not read in this mode.
    read(t, tv, nullptr, VTime(0), true);
    read(r, rv, nullptr, VTime(0), true);
    read(s, sv, nullptr, VTime(0), true);
    ConvertValues(tv, rv, sv, out, out + 3, out + 6);
    for (int i = 0; i < 9; ++i)
        fresh[i]->SetValue(static_cast<float>(out[i]));

    if (anyKeys) {
        // One fortieth of the period: with a period of 1000 and a stop at 5010, the grid time 5000
        // is not below 4985, so the closing key at 5010 takes its place instead of following it 10
        // ticks later.
        const VTime tolerance(static_cast<int64_t>(double(period.Get()) * 0.025));
        for (auto& curve : fresh) {
            curve->ResizeKeyBuffer(static_cast<int>(samples));
            curve->KeyModifyBegin();
        }
        int hints[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
        auto sample = [&](VTime time, int index) {
            read(t, tv, hints, time, false);
            read(r, rv, hints + 3, time, false);
            read(s, sv, hints + 6, time, false);
            ConvertValues(tv, rv, sv, out, out + 3, out + 6);
            for (int i = 0; i < 9; ++i) {
                unsigned int interpolation = kVFCURVE_INTERPOLATION_CUBIC;
                unsigned int mode = kVFCURVE_TANGEANT_AUTO;
                const int count = curves[i]->KeyGetCount();
                if (count > 0) {
                    // An output key takes interpolation and tangent mode from the source key at or
                    // before its time, on the same curve. Times before the first key use key 0.
                    int k = static_cast<int>(curves[i]->KeyFind(time));
                    k = std::min(std::max(k, 0), count - 1);
                    interpolation = curves[i]->KeyGetInterpolation(k);
                    mode = curves[i]->KeyGetTangeantMode(k, false);
                    if (!IsKnownTangentMode(mode))
                        mode = kVFCURVE_TANGEANT_AUTO;
                }
                fresh[i]->KeySet(index, time, static_cast<float>(out[i]), interpolation, mode, 0.0f, 0.0f,
                                 kVFCURVE_WEIGHTED_NONE, kVFCURVE_DEFAULT_WEIGHT_VALUE, kVFCURVE_DEFAULT_WEIGHT_VALUE,
                                 0.0f, 0.0f);
            }
        };
        VTime time = start;
        int index = 0;
        // The second condition keeps the last slot of the buffer free for the closing key.
        while (time < stop - tolerance && index + 1 < samples) {
            sample(time, index++);
            time = time + period;
        }
        // From 0 with a period of 10 and a stop at 25, the loop samples 0, 10 and 20 and leaves
        // time at 30. The closing key then goes to 25, or stays at 30 when the option is off.
        if (mGenerateLastKeyExactlyAtEndTime)
            time = stop;
        // Key times must keep rising, so a closing time that is not later than the last key is
        // dropped. The test for index 0 comes first because there is no previous key to look up
        // then.
        if (index == 0 || fresh[0]->KeyGetTime(index - 1) < time)
            sample(time, index);
        for (auto& curve : fresh)
            curve->KeyModifyEnd();
    }

    const bool wholeTimeLine = IsOpenStart() && IsOpenStop();
    for (int i = 0; i < 9; ++i) {
        // Indices 0 to 2 are the translation curves. The flag is read after sampling because
        // ComputeTotalMatrix may have turned it on.
        if (i < 3 && !mResampleTranslation)
            continue;
        // With the whole time line open, or no keys at all, nothing outside the window needs
        // keeping. Otherwise the keys between mStartTime and mStopTime are exchanged.
        if (wholeTimeLine || !anyKeys)
            curves[i]->CopyFrom(*fresh[i], true);
        else
            curves[i]->Replace(fresh[i].get(), mStartTime, mStopTime, false, true, VTime(0));
    }
    return true;
}

bool VFCurveFilterMatrixConverter::Apply(VFCurve& /*curve*/)
{
    mError.SetLastError(2, "MatrixConverter, invalid apply method.");
    return false;
}

bool VFCurveFilterMatrixConverter::Apply(VFCurve** curves, int count)
{
    // The array must hold translation, rotation and scaling in that order, three curves each;
    // DoConvert refuses null entries.
    if (count != 9 || curves == nullptr) {
        mError.SetLastError(3, "Matrix Converter, You need 9 curves.");
        return false;
    }
    if (!DoConvert(curves)) {
        mError.SetLastError(1, "MatrixConverter, Invalid resampling period or curves.");
        return false;
    }
    return true;
}

bool VFCurveFilterMatrixConverter::Apply(VFCurveNode& node, bool /*recursive*/)
{
    bool result = false;
    // Compared before the destination is inverted, while both cells hold matrices as they were
    // set. When nothing differs, the conversion is skipped and the result stays false, yet the
    // clean-up steps below still run.
    if (MatricesEquivalence(mSource.mMatrices, mDest.mMatrices) && !mForceApply &&
        mSourceRotationOrder == mDestRotationOrder) {
        mError.SetLastError(1, "MatrixConverter, No key were changed by filter.");
    } else {
        VFCurve* curves[9] = {};
        if (!node.GetTransformCurves(curves, curves + 3, curves + 6)) {
            mError.SetLastError(3, "MatrixConverter, Missing curve.");
            return false;
        }
        mDest.InverseMatrices();
        result = DoConvert(curves);
        // Inverted back before the result is checked, so a failed conversion also restores the
        // destination cell.
        mDest.InverseMatrices();
        if (!result) {
            mError.SetLastError(1, "MatrixConverter, Invalid resampling period or curves.");
            return false;
        }
    }
    // Unrolling comes first, so that the resampling works on angles already rid of their jumps.
    // Neither step changes the returned result.
    if (mApplyUnroll) {
        if (VFCurveNode* rotation = node.FindRecursive("R")) {
            VFCurveFilterUnroll unroll;
            unroll.Apply(*rotation, true);
            VFCurveFilterResample resample;
            resample.SetIntelligentMode(true);
            VTime period = mResamplingPeriod;
            resample.SetPeriodTime(period);
            resample.SetKeysOnFrame(mResamplingOnFrameRateMultiple);
            resample.Apply(*rotation, true);
        }
    }
    // Runs last, since sampling writes a key at each step even where a curve does not move.
    if (mApplyConstantKeyReducer) {
        VFCurveFilterConstantKeyReducer reducer;
        reducer.Apply(node, true);
    }
    node.CandidateClear(0, true);
    return result;
}
