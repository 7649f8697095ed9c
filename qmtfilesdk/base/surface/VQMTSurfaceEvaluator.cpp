/*
 * Evaluates a patch surface by sampling one cubic basis per direction into tables, multiplying
 * them into 16 weights per sample pair, and summing a sliding 4 x 4 window of control points for
 * each output point. Setters merely record values and mark what went stale: a cached point count
 * of 0, mTablesStale or mCapsStale. EvaluateSurface then rebuilds the tables if needed, refreshes
 * the cap flags, writes points and normals, and optionally records the same weights in a mapping.
 * The one-dimensional tables must exist before the product tables, and the cap flags before the
 * normals are corrected. The U and V halves mirror each other, so a change to one usually needs
 * its twin.
 */
#include "base/surface/VQMTSurfaceEvaluator.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/surface/VQmtWeightedMapping.h"

// Each row times (t^3, t^2, t, 1) gives one weight: at t = 0.5 the four rows give 0.125, 0.375,
// 0.375 and 0.125, which sum to 1.
const double Bezier[16] = {-1.0, 3.0, -3.0, 1.0, 3.0, -6.0, 3.0, 0.0, -3.0, 3.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0};
// Three control points carry weight. The last row and the t^3 column are zero so that the
// quadratic still fits the 4-wide window; at t = 0.5 the weights are 0.25, 0.5, 0.25 and 0.
const double BezierQuadric[16] = {0.0, 1.0, -2.0, 1.0, 0.0, -2.0, 2.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
// The constant column is 0, 1, 0, 0, so a span starts exactly on its second control point. These
// are the values CardinalMatrix gives for a tension of 1.
const double Cardinal[16] = {-0.5, 1.0, -0.5, 0.0, 1.5, -2.5, 0.0, 1.0, -1.5, 2.0, 0.5, 0.0, 0.5, -0.5, 0.0, 0.0};
// At t = 0 the weights are 1/6, 2/3, 1/6 and 0, so the surface is pulled towards its control
// points without generally passing through them.
const double BSpline[16] = {-1.0 / 6.0, 0.5, -0.5, 1.0 / 6.0, 0.5,       -1.0, 0.0, 2.0 / 3.0,
                            -0.5,       0.5, 0.5,  1.0 / 6.0, 1.0 / 6.0, 0.0,  0.0, 0.0};
const double Linear[16] = {0.0, 0.0, -1.0, 1.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};

namespace {
const double kCollapseTolerance = 1e-8;

// What has to change together when a direction switches basis: the matrix alone does not tell how
// many control points a span needs or how far the window moves.
struct PatchType
{
    double const* mMatrix;
    // Control points an open direction needs for its first span. The window that is summed stays 4
    // wide whatever the order; the surplus entries have zero weight.
    unsigned mOrder;
    // Control points the window advances per span. It also multiplies the evaluation step, so a
    // longer stride gets proportionally more samples.
    unsigned mAfterStep;
};

// Indexed directly by the patch type values 0 to 4, so the order of the entries must follow that
// enumeration. Bezier spans advance by order - 1 and thus share their end points, while the
// Cardinal and BSpline windows slide by one.
const PatchType kPatchTypes[5] = {
    {Bezier, 4, 3}, {BezierQuadric, 3, 2}, {Cardinal, 4, 1}, {BSpline, 4, 1}, {Linear, 2, 1},
};

// Cardinal spline of tension t.
void CardinalMatrix(double* m, double t)
{
    double const a = -t / 2.0;
    double const b = t / 2.0;
    double const rows[16] = {a, t, a, 0.0, a + 2.0, b - 3.0, 0.0, 1.0, b - 2.0, 3.0 - t, b, 0.0, b, a, 0.0, 0.0};
    std::memcpy(m, rows, sizeof(rows));
}

inline void QMTSurfaceEvaluatorCross(double* out, double const* a, double const* b)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}
} // namespace

// The blending matrices start at zero, so until a basis is set for both directions the sampled
// weights, and with them the output points, are all zero. Both stale flags start at 1 to force the
// first build.
VQMTSurfaceEvaluator::VQMTSurfaceEvaluator()
    : mEvaluationModeU(0), mEvaluationModeV(0), mOrderU(4), mOrderV(4), mEvaluationStepU(4), mEvaluationStepV(4),
      mAfterStepU(1), mAfterStepV(1), mCurvePointCountX(0), mCurvePointCountY(0), mDestinationArray(nullptr),
      mDestinationNormalArray(nullptr), mSurfaceTensionU(0.0), mSurfaceTensionV(0.0), mSourceCountU(0),
      mSourceCountV(0), mSourceArray(nullptr), mTablesStale(1), mCapsStale(1), mBottomCapU(false), mTopCapU(false),
      mBottomCapV(false), mTopCapV(false), mBlendingU{}, mBlendingV{}, mDerivativeU{}, mDerivativeV{}, mLengthU(0),
      mLengthV(0), mLengthProduct(0), mTableCountU(0), mTableCountV(0), mTableModeU(0), mTableModeV(0), mTableOrderU(0),
      mTableOrderV(0)
{
}

VQMTSurfaceEvaluator::~VQMTSurfaceEvaluator() {}

// Deletes the object itself, so it must have come from new and must not be touched after the call.
void VQMTSurfaceEvaluator::Destroy(int)
{
    delete this;
}

// Does not set mTablesStale: TablesMatchSettings notices the new mode at the next evaluation. The
// point count is reset because closing a direction changes both its spans and its final point.
void VQMTSurfaceEvaluator::SetEvaluationModeU(int mode)
{
    mEvaluationModeU = mode;
    mCurvePointCountX = 0;
}

void VQMTSurfaceEvaluator::SetEvaluationModeV(int mode)
{
    mEvaluationModeV = mode;
    mCurvePointCountY = 0;
}

void VQMTSurfaceEvaluator::SetOrderU(unsigned order)
{
    mOrderU = order;
    mCurvePointCountX = 0;
}

void VQMTSurfaceEvaluator::SetOrderV(unsigned order)
{
    mOrderV = order;
    mCurvePointCountY = 0;
}

// The step sets the table resolution, and TablesMatchSettings does not compare it, so the tables
// have to be marked stale here.
void VQMTSurfaceEvaluator::SetEvaluationStepU(unsigned step)
{
    mEvaluationStepU = step;
    mTablesStale = 1;
    mCurvePointCountX = 0;
}

void VQMTSurfaceEvaluator::SetEvaluationStepV(unsigned step)
{
    mEvaluationStepV = step;
    mTablesStale = 1;
    mCurvePointCountY = 0;
}

void VQMTSurfaceEvaluator::SetAfterStepU(unsigned afterStep)
{
    mAfterStepU = afterStep;
    mTablesStale = 1;
    mCurvePointCountX = 0;
}

void VQMTSurfaceEvaluator::SetAfterStepV(unsigned afterStep)
{
    mAfterStepV = afterStep;
    mTablesStale = 1;
    mCurvePointCountY = 0;
}

// Differentiates each row a t^3 + b t^2 + c t + d into 3a, 2b, c. The row (-1, 3, -3, 1) becomes
// (-3, 6, -3). Must be run again whenever a blending matrix changes, or the normals would no
// longer fit the points.
void VQMTSurfaceEvaluator::BuildDerivative(double* D, double const* A)
{
    for (int r = 0; r < 4; ++r) {
        D[3 * r] = 3.0 * A[4 * r];
        D[3 * r + 1] = 2.0 * A[4 * r + 1];
        D[3 * r + 2] = A[4 * r + 2];
    }
}

// Copies 16 doubles, so the caller's matrix may go away afterwards. Order and after-step keep
// their old values and must be set separately to suit the new basis.
void VQMTSurfaceEvaluator::Set_U_Blending_Parameters(double const* matrix)
{
    std::memcpy(mBlendingU, matrix, sizeof(mBlendingU));
    BuildDerivative(mDerivativeU, mBlendingU);
    mTablesStale = 1;
}

void VQMTSurfaceEvaluator::Set_V_Blending_Parameters(double const* matrix)
{
    std::memcpy(mBlendingV, matrix, sizeof(mBlendingV));
    BuildDerivative(mDerivativeV, mBlendingV);
    mTablesStale = 1;
}

// Replaces whatever basis the direction had, including its order and after-step, since a cardinal
// window takes 4 points and slides by 1. The evaluation step is kept.
void VQMTSurfaceEvaluator::SetSurfaceTensionU(double tension)
{
    mSurfaceTensionU = tension;
    CardinalMatrix(mBlendingU, tension);
    BuildDerivative(mDerivativeU, mBlendingU);
    mOrderU = 4;
    mAfterStepU = 1;
    mCurvePointCountX = 0;
    mTablesStale = 1;
}

void VQMTSurfaceEvaluator::SetSurfaceTensionV(double tension)
{
    mSurfaceTensionV = tension;
    CardinalMatrix(mBlendingV, tension);
    BuildDerivative(mDerivativeV, mBlendingV);
    mOrderV = 4;
    mAfterStepV = 1;
    mCurvePointCountY = 0;
    mTablesStale = 1;
}

// Keeps the pointer, not a copy, so the points must stay alive through evaluation. The cap flags
// depend on the coordinates and go stale here; the tables do not, and a changed count is caught by
// TablesMatchSettings.
void VQMTSurfaceEvaluator::SetSourceArray(double* points, unsigned countU, unsigned countV)
{
    mSourceArray = points;
    mSourceCountU = countU;
    mSourceCountV = countV;
    mCapsStale = 1;
    mCurvePointCountX = 0;
    mCurvePointCountY = 0;
}

void VQMTSurfaceEvaluator::SetAuxSourceArray(int, double*) {}

void VQMTSurfaceEvaluator::SetDestinationArray(double* points)
{
    mDestinationArray = points;
}

void VQMTSurfaceEvaluator::SetDestinationNormalArray(double* normals)
{
    mDestinationNormalArray = normals;
}

// A span contributes its start but not its end, which belongs to the next span. An open direction
// therefore needs one extra closing point: 12 samples over 2 spans give 25 points open and 24
// closed.
unsigned VQMTSurfaceEvaluator::PointCount(unsigned samplesPerSpan, unsigned spans, bool closed)
{
    if (samplesPerSpan == 0 || spans == 0) {
        return 0;
    }
    // Computed in 64 bits so that a huge product reaches the limit test instead of wrapping to a
    // small, plausible count.
    uint64_t const count = static_cast<uint64_t>(samplesPerSpan) * spans + (closed ? 0 : 1);
    return count > kMaxOutputPoints ? 0 : static_cast<unsigned>(count);
}

// Open example: 7 points, order 4, after-step 3 give (7 - 4) / 3 + 1 = 2 spans. Closed example: 6
// points with after-step 3 also give 2, the second window being 3, 4, 5 and 6, which wraps to 0.
unsigned VQMTSurfaceEvaluator::PatchSpanCount(unsigned count, unsigned order, unsigned afterStep, bool closed) const
{
    if (afterStep == 0 || count == 0) {
        return 0;
    }
    if (closed) {
        // Every span starts on a control point of the ring.
        return count / afterStep;
    }
    // Keeps the unsigned subtraction below from wrapping around.
    if (count < order) {
        return 0;
    }
    return (count - order) / afterStep + 1;
}

int VQMTSurfaceEvaluator::GetCurvePointCountX()
{
    // 0 means not computed yet, but it is also the result for an empty or oversized grid, which is
    // simply worked out again on each call.
    if (mCurvePointCountX == 0) {
        // SamplesU multiplies in 32 bits. Rejecting a too large 64-bit product here leaves the
        // grid empty, so evaluation stops before a wrapped sample count can be used.
        uint64_t const n = static_cast<uint64_t>(mEvaluationStepU) * mAfterStepU;
        unsigned const spans = PatchSpanCount(mSourceCountU, mOrderU, mAfterStepU, IsClosedU());
        unsigned const points = n > kMaxOutputPoints ? 0 : PointCount(static_cast<unsigned>(n), spans, IsClosedU());
        mCurvePointCountX = static_cast<int>(points);
    }
    return mCurvePointCountX;
}

int VQMTSurfaceEvaluator::GetCurvePointCountY()
{
    if (mCurvePointCountY == 0) {
        uint64_t const n = static_cast<uint64_t>(mEvaluationStepV) * mAfterStepV;
        unsigned const spans = PatchSpanCount(mSourceCountV, mOrderV, mAfterStepV, IsClosedV());
        unsigned const points = n > kMaxOutputPoints ? 0 : PointCount(static_cast<unsigned>(n), spans, IsClosedV());
        mCurvePointCountY = static_cast<int>(points);
    }
    return mCurvePointCountY;
}

unsigned VQMTSurfaceEvaluator::OutputPointCount()
{
    int const x = GetCurvePointCountX();
    int const y = GetCurvePointCountY();
    if (x <= 0 || y <= 0) {
        return 0;
    }
    // Each factor is within kMaxOutputPoints by itself, but their product need not be, so the
    // limit is applied again to the whole grid.
    uint64_t const total = static_cast<uint64_t>(x) * static_cast<uint64_t>(y);
    return total > kMaxOutputPoints ? 0 : static_cast<unsigned>(total);
}

bool VQMTSurfaceEvaluator::ReadyToEvaluate()
{
    return mSourceArray != nullptr && mDestinationArray != nullptr && mDestinationNormalArray != nullptr &&
           mSourceCountU > 0 && mSourceCountV > 0 && OutputPointCount() > 0;
}

// Grows both arrays together and never shrinks them, so testing the size of one is enough. Growing
// discards the old derivatives, which are rewritten by the evaluation that follows.
void VQMTSurfaceEvaluator::EnsureWorkArrays(unsigned entries)
{
    size_t const doubles = static_cast<size_t>(entries) * 4;
    if (mDuWork.size() < doubles) {
        mDuWork.assign(doubles, 0.0);
        mDvWork.assign(doubles, 0.0);
    }
}

// Samples must not be 0; both callers in this class check that first. Entry 4 * i + r is the
// weight of control point r at t = i / samples.
void VQMTSurfaceEvaluator::SampleBasis(std::vector<double>& values, std::vector<double>& derivatives, double const* A,
                                       double const* D, unsigned samples)
{
    // One row more than samples: the additional row at t = 1 is needed for the closing point of an
    // open direction.
    values.assign(4 * (static_cast<size_t>(samples) + 1), 0.0);
    derivatives.assign(values.size(), 0.0);
    double const step = 1.0 / samples;
    double t = 0.0;
    for (unsigned i = 0; i <= samples; ++i) {
        double const t2 = t * t;
        double const t3 = t2 * t;
        for (int r = 0; r < 4; ++r) {
            values[4 * i + r] = A[4 * r] * t3 + A[4 * r + 1] * t2 + A[4 * r + 2] * t + A[4 * r + 3];
            derivatives[4 * i + r] = D[3 * r] * t2 + D[3 * r + 1] * t + D[3 * r + 2];
        }
        // The parameter is accumulated, so the last row may differ from t = 1 by rounding when 1 /
        // samples is not exact in binary, as with 12 samples.
        t += step;
    }
}

// An unusable sample count empties the tables rather than leaving weights of an earlier resolution
// behind.
void VQMTSurfaceEvaluator::SetBiTable()
{
    unsigned const n = SamplesU();
    if (n == 0 || n > kMaxOutputPoints) {
        mTableU.clear();
        mDerivativeTableU.clear();
        mLengthU = 0;
        return;
    }
    SampleBasis(mTableU, mDerivativeTableU, mBlendingU, mDerivativeU, n);
    mLengthU = static_cast<int>(mTableU.size());
}

void VQMTSurfaceEvaluator::SetBjTable()
{
    unsigned const n = SamplesV();
    if (n == 0 || n > kMaxOutputPoints) {
        mTableV.clear();
        mDerivativeTableV.clear();
        mLengthV = 0;
        return;
    }
    SampleBasis(mTableV, mDerivativeTableV, mBlendingV, mDerivativeV, n);
    mLengthV = static_cast<int>(mTableV.size());
}

namespace {
// For j over the V samples (outer) and i over the U samples: 16 products
// [4c + r] = scale * v[c] * u[r].
bool BuildProductTable(std::vector<double>& table, std::vector<double> const& u, std::vector<double> const& v,
                       double scale)
{
    // With no samples the table is left as it was, and false tells SetBijTable to keep its length
    // too. An oversized product instead empties the table and returns true, so the size tests
    // before evaluation reject it.
    if (u.empty() || v.empty()) {
        return false;
    }
    size_t const countU = u.size() / 4;
    size_t const countV = v.size() / 4;
    if (countU * countV > VQMTSurfaceEvaluator::kMaxOutputPoints) {
        table.clear();
        return true;
    }
    table.assign(16 * countU * countV, 0.0);
    double* out = table.data();
    for (size_t j = 0; j < countV; ++j) {
        for (size_t i = 0; i < countU; ++i) {
            for (int c = 0; c < 4; ++c) {
                for (int r = 0; r < 4; ++r) {
                    out[4 * c + r] = scale * v[4 * j + c] * u[4 * i + r];
                }
            }
            out += 16;
        }
    }
    return true;
}
} // namespace

void VQMTSurfaceEvaluator::SetBijTable()
{
    if (BuildProductTable(mProductTable, mTableU, mTableV, 1.0)) {
        mLengthProduct = static_cast<int>(mProductTable.size());
    }
}

// Scaling by 0.5 / n turns the derivative by t into the displacement over half a sample step; with
// n = 4 the factor is 0.125. The stored derivatives and the length of the normals carry this
// scale.
void VQMTSurfaceEvaluator::SetBdijTable()
{
    unsigned const n = SamplesU();
    BuildProductTable(mProductTableDu, mDerivativeTableU, mTableV, n == 0 ? 0.0 : 0.5 / n);
}

void VQMTSurfaceEvaluator::SetBidjTable()
{
    unsigned const n = SamplesV();
    BuildProductTable(mProductTableDv, mTableU, mDerivativeTableV, n == 0 ? 0.0 : 0.5 / n);
}

// Hook for subclasses, called after the product tables are built so that it can rely on them.
void VQMTSurfaceEvaluator::SetOtherTable() {}

// The tables built in this class depend on the matrices and sample counts alone, but a subclass
// with knot vectors also needs order, point count and mode. The steps are left out because their
// setters mark the tables stale.
bool VQMTSurfaceEvaluator::TablesMatchSettings() const
{
    return mTableCountU == mSourceCountU && mTableCountV == mSourceCountV && mTableModeU == mEvaluationModeU &&
           mTableModeV == mEvaluationModeV && mTableOrderU == mOrderU && mTableOrderV == mOrderV;
}

void VQMTSurfaceEvaluator::EvaluateSurface(VQmtWeightedMapping* mapping)
{
    if (!ReadyToEvaluate()) {
        return;
    }
    if (mTablesStale || !TablesMatchSettings()) {
        SetBiTable();
        SetBjTable();
        SetBijTable();
        SetBdijTable();
        SetBidjTable();
        SetOtherTable();
        // Clearing makes EnsureWorkArrays allocate to the current output size, with zeros, after a
        // rebuild.
        mDuWork.clear();
        mDvWork.clear();
        mTableCountU = mSourceCountU;
        mTableCountV = mSourceCountV;
        mTableModeU = mEvaluationModeU;
        mTableModeV = mEvaluationModeV;
        mTableOrderU = mOrderU;
        mTableOrderV = mOrderV;
        mTablesStale = 0;
    }
    EnsureWorkArrays(OutputPointCount());
    // Must precede the evaluation, because Correct_Cap_Normal reads the flags directly without
    // refreshing them.
    if (mCapsStale) {
        Set_Cap_Flag();
    }
    EvaluateSurfaceExactNormal();
    if (mapping != nullptr) {
        ComputeBlendingFactor(mapping);
    }
}

namespace {
// Walks the output points of a patch in output order and hands each one's
// control window and product-table entry to the visitor.
template <typename Visitor>
void WalkPatch(unsigned countU, unsigned countV, unsigned spansU, unsigned spansV, unsigned afterStepU,
               unsigned afterStepV, unsigned nU, unsigned nV, bool closedU, bool closedV, Visitor visit)
{
    unsigned q = 0;
    unsigned rows[4];
    unsigned cols[4];
    for (unsigned sv = 0; sv < spansV; ++sv) {
        unsigned const rowStart = sv * afterStepV;
        for (int c = 0; c < 4; ++c) {
            unsigned const row = rowStart + c;
            // Wrapping closes the ring in a closed direction. In an open one it covers bases of
            // lower order: a Linear span over 2 points has columns 0, 1, 2, 3, where 2 and 3 wrap
            // to 0 and 1 and have zero weight.
            rows[c] = row < countV ? row : row % countV;
        }
        // Just the last span of an open direction emits its t = 1 row. Elsewhere that sample
        // equals the next span's start, and emitting it would duplicate points and break the count
        // from PointCount.
        unsigned const jEnd = nV + ((sv + 1 == spansV && !closedV) ? 1 : 0);
        for (unsigned j = 0; j < jEnd; ++j) {
            // The U spans lie inside the V sample loop, so a full output row across all spans is
            // finished before the next begins; q therefore matches the row by row layout.
            for (unsigned su = 0; su < spansU; ++su) {
                unsigned const colStart = su * afterStepU;
                for (int r = 0; r < 4; ++r) {
                    unsigned const col = colStart + r;
                    cols[r] = col < countU ? col : col % countU;
                }
                unsigned const iEnd = nU + ((su + 1 == spansU && !closedU) ? 1 : 0);
                for (unsigned i = 0; i < iEnd; ++i) {
                    // Table rows are nU + 1 entries long because t = 1 is always stored, even
                    // where the walk skips it. With nU = 4, j = 2, i = 3 the entry is (2 * 5 + 3)
                    // * 16 = 208.
                    size_t const entry = (static_cast<size_t>(j) * (nU + 1) + i) * 16;
                    visit(q, rows, cols, entry, i == 0, j == 0);
                    ++q;
                }
            }
        }
    }
}
} // namespace

// Can be called on its own, but it builds no tables: if they are smaller than the current steps
// need, it returns without writing anything.
void VQMTSurfaceEvaluator::EvaluateSurfaceExactNormal()
{
    if (!ReadyToEvaluate()) {
        return;
    }
    unsigned const nU = SamplesU();
    unsigned const nV = SamplesV();
    // 16 weights for each of the (nU + 1) * (nV + 1) sample pairs; 4 by 4 samples need 16 * 25 =
    // 400 doubles.
    size_t const needed = 16 * (static_cast<size_t>(nU) + 1) * (static_cast<size_t>(nV) + 1);
    if (mProductTable.size() < needed || mProductTableDu.size() < needed || mProductTableDv.size() < needed) {
        return;
    }
    unsigned const total = OutputPointCount();
    EnsureWorkArrays(total);
    unsigned const spansU = PatchSpanCount(mSourceCountU, mOrderU, mAfterStepU, IsClosedU());
    unsigned const spansV = PatchSpanCount(mSourceCountV, mOrderV, mAfterStepV, IsClosedV());
    WalkPatch(mSourceCountU, mSourceCountV, spansU, spansV, mAfterStepU, mAfterStepV, nU, nV, IsClosedU(), IsClosedV(),
              [&](unsigned q, unsigned const* rows, unsigned const* cols, size_t entry, bool firstU, bool firstV) {
                  if (q >= total) {
                      return;
                  }
                  double P[3], Du[3], Dv[3];
                  SumPatch(entry, mSourceArray, 4, rows, cols, firstU, firstV, P, Du, Dv);
                  StoreSample(q, P, Du, Dv);
              });
    Correct_Cap_Normal();
}

void VQMTSurfaceEvaluator::SumPatch(size_t entry, double const* points, unsigned stride, unsigned const* rows,
                                    unsigned const* cols, bool firstU, bool firstV, double* S, double* Su,
                                    double* Sv) const
{
    double const* T = &mProductTable[entry];
    double const* Tu = &mProductTableDu[entry];
    double const* Tv = &mProductTableDv[entry];
    for (int a = 0; a < 3; ++a) {
        S[a] = Su[a] = Sv[a] = 0.0;
    }
    // At the start of a span the fourth control point has neither weight nor slope, since the last
    // row of the built-in matrices ends in two zeros, so it is skipped. A custom matrix must keep
    // those two coefficients zero, or this shortcut drops part of the sum.
    int const cEnd = firstV ? 3 : 4;
    int const rEnd = firstU ? 3 : 4;
    for (int c = 0; c < cEnd; ++c) {
        for (int r = 0; r < rEnd; ++r) {
            double const* point = points + stride * (static_cast<size_t>(rows[c]) * mSourceCountU + cols[r]);
            int const k = 4 * c + r;
            for (int a = 0; a < 3; ++a) {
                S[a] += T[k] * point[a];
                Su[a] += Tu[k] * point[a];
                Sv[a] += Tv[k] * point[a];
            }
        }
    }
}

// The normal is not normalized; its length follows the scaled derivatives. Those are kept because
// Correct_Cap_Normal needs them from neighbouring points, so the work arrays must already cover q.
void VQMTSurfaceEvaluator::StoreSample(size_t q, double const* P, double const* Du, double const* Dv)
{
    double N[3];
    QMTSurfaceEvaluatorCross(N, Dv, Du);
    double* outP = mDestinationArray + 4 * q;
    double* outN = mDestinationNormalArray + 4 * q;
    double* wu = &mDuWork[4 * q];
    double* wv = &mDvWork[4 * q];
    for (int a = 0; a < 3; ++a) {
        outP[a] = P[a];
        outN[a] = N[a];
        wu[a] = Du[a];
        wv[a] = Dv[a];
    }
}

// Repeats the walk of EvaluateSurfaceExactNormal with the same product table, so the recorded
// weights are those that formed output point q. Positions are not read here, just their addresses.
void VQMTSurfaceEvaluator::ComputeBlendingFactor(VQmtWeightedMapping* mapping)
{
    if (mapping == nullptr || !ReadyToEvaluate()) {
        return;
    }
    unsigned const nU = SamplesU();
    unsigned const nV = SamplesV();
    size_t const needed = 16 * (static_cast<size_t>(nU) + 1) * (static_cast<size_t>(nV) + 1);
    if (mProductTable.size() < needed) {
        return;
    }
    unsigned const total = OutputPointCount();
    unsigned const spansU = PatchSpanCount(mSourceCountU, mOrderU, mAfterStepU, IsClosedU());
    unsigned const spansV = PatchSpanCount(mSourceCountV, mOrderV, mAfterStepV, IsClosedV());
    unsigned const countU = mSourceCountU;
    WalkPatch(mSourceCountU, mSourceCountV, spansU, spansV, mAfterStepU, mAfterStepV, nU, nV, IsClosedU(), IsClosedV(),
              [&](unsigned q, unsigned const* rows, unsigned const* cols, size_t entry, bool, bool) {
                  if (q >= total) {
                      return;
                  }
                  double* pointers[16];
                  for (int c = 0; c < 4; ++c) {
                      for (int r = 0; r < 4; ++r) {
                          // Passed as an address that ComputeBlendingCV turns back into an index:
                          // with countU = 5, row 2 and column 1 lie 44 doubles in, and 44 / 4 =
                          // 11.
                          pointers[4 * c + r] = mSourceArray + 4 * (static_cast<size_t>(rows[c]) * countU + cols[r]);
                      }
                  }
                  double weights[16];
                  unsigned indices[16];
                  ComputeBlendingCV(mSourceArray, pointers, 4, &mProductTable[entry], nullptr, weights, indices);
                  AddBlendingCV(mapping, weights, indices, q);
              });
}

// Pointers must not lie before base, and stride must not be 0: the difference is converted to an
// unsigned size and then divided.
void VQMTSurfaceEvaluator::ComputeBlendingCV(double* base, double** pointers, unsigned stride, double* weights,
                                             double* factors, double* outWeights, unsigned* outIndices)
{
    for (int i = 0; i < 16; ++i) {
        outIndices[i] = static_cast<unsigned>(static_cast<size_t>(pointers[i] - base) / stride);
        outWeights[i] = (factors != nullptr) ? weights[i] * factors[i] : weights[i];
    }
}

void VQMTSurfaceEvaluator::AddBlendingCV(VQmtWeightedMapping* mapping, double* weights, unsigned* indices,
                                         unsigned destination)
{
    for (int i = 0; i < 16; ++i) {
        // Drops the unused window entries of lower-order bases. A control point that appears twice
        // in a wrapped window is added once per appearance, not merged.
        if (weights[i] != 0.0) {
            mapping->Add(static_cast<int>(indices[i]), static_cast<int>(destination), weights[i]);
        }
    }
}

// Takes the flag by reference so that the value is read after Set_Cap_Flag has updated it; by
// value it would return the outdated one.
bool VQMTSurfaceEvaluator::FreshCapFlag(bool const& flag)
{
    if (mCapsStale) {
        Set_Cap_Flag();
    }
    return flag;
}

bool VQMTSurfaceEvaluator::GetBottomCapU()
{
    return FreshCapFlag(mBottomCapU);
}

bool VQMTSurfaceEvaluator::GetTopCapU()
{
    return FreshCapFlag(mTopCapU);
}

bool VQMTSurfaceEvaluator::GetBottomCapV()
{
    return FreshCapFlag(mBottomCapV);
}

bool VQMTSurfaceEvaluator::GetTopCapV()
{
    return FreshCapFlag(mTopCapV);
}

void VQMTSurfaceEvaluator::Set_Cap_Flag()
{
    mBottomCapU = mTopCapU = mBottomCapV = mTopCapV = false;
    // Cleared before the early return, so an empty source counts as having no caps until
    // SetSourceArray is called again.
    mCapsStale = 0;
    unsigned const countU = mSourceCountU;
    unsigned const countV = mSourceCountV;
    if (mSourceArray == nullptr || countU == 0 || countV == 0) {
        return;
    }
    double const* cp = mSourceArray;
    // A line of points is collapsed when the summed absolute steps along it
    // stay below the tolerance on x, y and z. Lines outside the grid are not.
    auto collapsed = [&](long line, bool isRow) -> bool {
        unsigned const lineCount = isRow ? countV : countU;
        unsigned const length = isRow ? countU : countV;
        if (line < 0 || static_cast<unsigned long>(line) >= lineCount) {
            return false;
        }
        // Adding up absolute steps, rather than comparing the ends, keeps a ring that returns to
        // its start from passing as collapsed. A line with a single point has no steps and does
        // count as collapsed.
        double sum[3] = {0.0, 0.0, 0.0};
        for (unsigned k = 1; k < length; ++k) {
            size_t const a = isRow ? static_cast<size_t>(line) * countU + k : static_cast<size_t>(k) * countU + line;
            size_t const b = isRow ? a - 1 : a - countU;
            for (int d = 0; d < 3; ++d) {
                sum[d] += std::fabs(cp[4 * a + d] - cp[4 * b + d]);
            }
        }
        return sum[0] < kCollapseTolerance && sum[1] < kCollapseTolerance && sum[2] < kCollapseTolerance;
    };
    mBottomCapV = collapsed(0, true) || collapsed(1, true);
    // Signed arithmetic matters here: with one row, countV - 2 is -1 and is rejected as outside
    // the grid instead of wrapping.
    mTopCapV = collapsed(static_cast<long>(countV) - 2, true) || collapsed(static_cast<long>(countV) - 1, true);
    mBottomCapU = collapsed(0, false) || collapsed(1, false);
    mTopCapU = collapsed(static_cast<long>(countU) - 2, false) || collapsed(static_cast<long>(countU) - 1, false);
}

void VQMTSurfaceEvaluator::Correct_Cap_Normal()
{
    // Reads the cached counts directly, so they must have been filled beforehand, as
    // ReadyToEvaluate does through OutputPointCount.
    int const X = mCurvePointCountX;
    int const Y = mCurvePointCountY;
    if (X < 2 || Y < 2 || mDestinationNormalArray == nullptr) {
        return;
    }
    size_t const total = static_cast<size_t>(X) * Y;
    if (mDuWork.size() < 4 * total) {
        return;
    }
    double const* du = mDuWork.data();
    double const* dv = mDvWork.data();
    double* normals = mDestinationNormalArray;
    // Every normal along a collapsed edge line becomes the normal of the
    // cross product of one v and one u derivative next to it.
    auto capLine = [&](double const* dvAt, double const* duAt, size_t first, size_t step, int count) {
        double N[3];
        QMTSurfaceEvaluatorCross(N, dvAt, duAt);
        for (int k = 0; k < count; ++k) {
            size_t const q = first + static_cast<size_t>(k) * step;
            normals[4 * q] = N[0];
            normals[4 * q + 1] = N[1];
            normals[4 * q + 2] = N[2];
        }
    };
    size_t const rowX = static_cast<size_t>(X);
    // Along an edge column shrunk to a point the v derivative vanishes and so would the normal.
    // The v derivative is therefore borrowed from column 1, while the u derivative at the edge
    // itself is still usable.
    if (mBottomCapU) {
        capLine(dv + 4 * 1, du + 4 * 0, 0, rowX, Y);
    }
    if (mTopCapU) {
        // With X = 13 this takes dv from column 11 and du from column 12 of the first row, and
        // writes normals 12, 25, 38 and so on.
        capLine(dv + 4 * static_cast<size_t>(X - 2), du + 4 * static_cast<size_t>(X - 1), rowX - 1, rowX, Y);
    }
    // Here the u derivative vanishes along the row, so it comes from row 1. The V caps run last
    // and overwrite the corner normals if a U cap has set them too.
    if (mBottomCapV) {
        capLine(dv, du + 4 * rowX, 0, 1, X);
    }
    if (mTopCapV) {
        capLine(dv + 4 * static_cast<size_t>(Y - 1) * X, du + 4 * static_cast<size_t>(Y - 2) * X,
                static_cast<size_t>(Y - 1) * X, 1, X);
    }
}

VQMTSurfaceEvaluator* VQMTSurfaceEvaluatorCreate()
{
    return new VQMTSurfaceEvaluator();
}

// The caller owns the result. An out-of-range type leaves that direction with its zero matrix, so
// such an evaluator yields zero weights until a basis is set.
VQMTSurfaceEvaluator* QMTCreateGeneralUniformSurface(int typeU, int typeV)
{
    VQMTSurfaceEvaluator* evaluator = VQMTSurfaceEvaluatorCreate();
    SetSurfaceCurveTypeU(evaluator, typeU);
    SetSurfaceCurveTypeV(evaluator, typeV);
    return evaluator;
}

void SetSurfaceCurveTypeU(VQMTSurfaceEvaluator* evaluator, int type)
{
    if (evaluator == nullptr || type < 0 || type > 4) {
        return;
    }
    PatchType const& p = kPatchTypes[type];
    evaluator->Set_U_Blending_Parameters(p.mMatrix);
    evaluator->SetOrderU(p.mOrder);
    evaluator->SetAfterStepU(p.mAfterStep);
    // Resets any density chosen earlier, so a caller who wants another step must set it after the
    // type. Samples per span become 4 times the after-step: 12 for Bezier, 8 for the quadric and 4
    // for the rest.
    evaluator->SetEvaluationStepU(4);
}

void SetSurfaceCurveTypeV(VQMTSurfaceEvaluator* evaluator, int type)
{
    if (evaluator == nullptr || type < 0 || type > 4) {
        return;
    }
    PatchType const& p = kPatchTypes[type];
    evaluator->Set_V_Blending_Parameters(p.mMatrix);
    evaluator->SetOrderV(p.mOrder);
    evaluator->SetAfterStepV(p.mAfterStep);
    evaluator->SetEvaluationStepV(4);
}
