/*
 * Evaluates a rational B-spline surface and its exact derivatives on a grid of samples. Each
 * direction is first sampled into rows of four basis values plus one control point offset per knot
 * span; the two directions are then multiplied into tables of 16 products per output point. Walk
 * pairs each table entry with its 4x4 patch of control points, and the evaluation and blending
 * methods sum over that patch. SetBiTable and SetBjTable must therefore run before the three
 * product builders, and those before any evaluation. When table sizes disagree, TablesConsistent
 * makes the evaluating methods return without output.
 */
#include "base/surface/VQMTNURBSurfaceEvaluator.h"

#include <cstdint>

#include "base/surface/VQmtWeightedMapping.h"

namespace {
// Knots no further apart than this count as one. The basis functions, the span count and the
// sampler must share the value, or offsets and samples would no longer match the spans.
const double kKnotTolerance = 1e-8;
const double kStepEpsilon = 1e-8;
const double kUnfilledRational = -1e8;
} // namespace

// Cox-de Boor recursion for basis function i of order n (degree n - 1); it reads knots[i] to
// knots[i + n]. A term whose knot distance vanishes is taken as 0 instead of dividing by it. With
// knots 0, 0, 1, 1, i = 0, n = 2 and t = 0.25, the first term drops out and the second gives 0.75.
double Compute_Bik(double t, int i, int n, double const* knots)
{
    if (n <= 1) {
        // The span is half open, so a knot shared by two spans belongs to just one of them. At the
        // very last knot every basis is 0, which is why the sampler stops slightly short of it.
        return (knots[i] <= t && t < knots[i + 1]) ? 1.0 : 0.0;
    }
    double a = 0.0;
    double const da = knots[i + n - 1] - knots[i];
    if (da > kKnotTolerance) {
        a = (t - knots[i]) / da * Compute_Bik(t, i, n - 1, knots);
    }
    double b = 0.0;
    double const db = knots[i + n] - knots[i + 1];
    if (db > kKnotTolerance) {
        b = (knots[i + n] - t) / db * Compute_Bik(t, i + 1, n - 1, knots);
    }
    return a + b;
}

// Applies the product rule to each term of the Compute_Bik recursion, so both must skip the same
// zero-width terms. For the knots 0, 0, 1, 1 with i = 0, n = 2 and t = 0.25 the result is -1, the
// slope of 1 - t.
double Compute_dBik(double t, int i, int n, double const* knots)
{
    if (n <= 1) {
        return 0.0;
    }
    double a = 0.0;
    double const da = knots[i + n - 1] - knots[i];
    if (da > kKnotTolerance) {
        a = ((t - knots[i]) * Compute_dBik(t, i, n - 1, knots) + Compute_Bik(t, i, n - 1, knots)) / da;
    }
    double b = 0.0;
    double const db = knots[i + n] - knots[i + 1];
    if (db > kKnotTolerance) {
        b = ((knots[i + n] - t) * Compute_dBik(t, i + 1, n - 1, knots) - Compute_Bik(t, i + 1, n - 1, knots)) / db;
    }
    return a + b;
}

int Find_Number_Of_Span(double const* knots, unsigned knotCount, unsigned order)
{
    // The test knotCount < order has to come before the subtraction, which would wrap around in
    // unsigned arithmetic.
    if (knots == nullptr || order == 0 || knotCount < order || order - 1 >= knotCount - order) {
        return 0;
    }
    int spans = 0;
    // Only knots[order - 1] to knots[knotCount - order] bound the surface. Order 4 with 0, 0, 0,
    // 0, 1, 2, 2, 2, 2 checks m = 4 and 5 and finds 2 spans.
    for (unsigned m = order; m <= knotCount - order; ++m) {
        if (knots[m] - knots[m - 1] > kKnotTolerance) {
            ++spans;
        }
    }
    return spans;
}

VQMTNURBSurfaceEvaluator::VQMTNURBSurfaceEvaluator()
    : mWeights(nullptr), mHomogeneous(nullptr), mAux3(nullptr), mAux4(nullptr), mKnotsU(nullptr), mKnotsV(nullptr),
      mSpanCountU(0), mSpanCountV(0), mProductEntryCount(0)
{
}

VQMTNURBSurfaceEvaluator::~VQMTNURBSurfaceEvaluator() {}

// The object comes from new and no pointer to it is kept here, so the caller owns it.
VQMTNURBSurfaceEvaluator* VQMTNURBSurfaceEvaluatorCreate(unsigned orderU, unsigned orderV)
{
    VQMTNURBSurfaceEvaluator* evaluator = new VQMTNURBSurfaceEvaluator();
    evaluator->SetOrderU(orderU);
    evaluator->SetOrderV(orderV);
    return evaluator;
}

// Stores the pointer without copying, so the array must stay alive while the evaluator uses it.
// New knots also make the basis tables stale; new weights need not, because the weight sums are
// rebuilt at each exact evaluation.
void VQMTNURBSurfaceEvaluator::SetAuxSourceArray(int kind, double* array)
{
    switch (kind) {
    case 0:
        mWeights = array;
        break;
    case 1:
        mKnotsU = array;
        mTablesStale = 1;
        break;
    case 2:
        mKnotsV = array;
        mTablesStale = 1;
        break;
    case 3:
        mAux3 = array;
        break;
    case 4:
        mAux4 = array;
        break;
    case 5:
        mHomogeneous = array;
        break;
    default:
        break;
    }
    // Zero means not yet counted: the next GetCurvePointCountX or GetCurvePointCountY call counts
    // the spans again.
    mCurvePointCountX = 0;
    mCurvePointCountY = 0;
}

unsigned VQMTNURBSurfaceEvaluator::CountSpans(double const* knots, unsigned order, unsigned count, bool closed)
{
    // Orders above 4 are refused because every table row has room for four basis values.
    if (knots == nullptr || order == 0 || order > 4 || count == 0) {
        return 0;
    }
    if (!closed && count < order) {
        return 0;
    }
    // An open direction ends at knots[count], a closed one runs on for count spans in total. With
    // order 4 and 5 points, m goes from 4 to 5 when open and from 4 to 8 when closed. The 64-bit
    // sum can't wrap.
    uint64_t const last = closed ? static_cast<uint64_t>(order) + count - 1 : count;
    unsigned spans = 0;
    for (uint64_t m = order; m <= last; ++m) {
        if (knots[m] - knots[m - 1] > kKnotTolerance) {
            ++spans;
        }
    }
    return spans;
}

int VQMTNURBSurfaceEvaluator::GetCurvePointCountX()
{
    if (mCurvePointCountX == 0) {
        unsigned const spans = CountSpans(mKnotsU, mOrderU, mSourceCountU, IsClosedU());
        // The span count is refreshed here without rebuilding the offsets; TablesConsistent
        // notices if the two then differ.
        mSpanCountU = static_cast<int>(spans);
        mCurvePointCountX = static_cast<int>(PointCount(mEvaluationStepU, spans, IsClosedU()));
    }
    return mCurvePointCountX;
}

int VQMTNURBSurfaceEvaluator::GetCurvePointCountY()
{
    if (mCurvePointCountY == 0) {
        unsigned const spans = CountSpans(mKnotsV, mOrderV, mSourceCountV, IsClosedV());
        mSpanCountV = static_cast<int>(spans);
        mCurvePointCountY = static_cast<int>(PointCount(mEvaluationStepV, spans, IsClosedV()));
    }
    return mCurvePointCountY;
}

// Fills four basis values and four derivatives per sample, and for each nonempty span the step
// from the previous span's first control point to its own. All outputs are cleared first, so an
// unusable direction leaves them empty.
void VQMTNURBSurfaceEvaluator::SampleDirection(double const* knots, unsigned order, unsigned count, unsigned step,
                                               bool closed, std::vector<double>& values,
                                               std::vector<double>& derivatives, std::vector<int>& offsets,
                                               int& spanCount)
{
    values.clear();
    derivatives.clear();
    offsets.clear();
    unsigned const spans = CountSpans(knots, order, count, closed);
    spanCount = static_cast<int>(spans);
    unsigned const samples = PointCount(step, spans, closed);
    if (samples == 0) {
        return;
    }
    values.assign(4 * static_cast<size_t>(samples), 0.0);
    derivatives.assign(values.size(), 0.0);
    offsets.assign(spans, 0);
    uint64_t const last = closed ? static_cast<uint64_t>(order) + count - 1 : count;
    size_t index = 0;
    unsigned j = 0;
    for (unsigned s = 0; s < spans; ++s) {
        // j is the first control point of the span from knots[order + j - 1] to knots[order + j].
        // Each repeated knot moves it one further: order 4 with 0, 0, 0, 0, 1, 1, 2, 2, 2, 2 gives
        // the offsets 0 and 2.
        int offset = (s == 0) ? 0 : 1;
        while (static_cast<uint64_t>(order) + j <= last &&
               !(knots[order + j] - knots[order + j - 1] > kKnotTolerance)) {
            ++j;
            ++offset;
        }
        offsets[s] = offset;
        double const e = knots[order + j - 1];
        double const f = knots[order + j];
        // The small addition keeps the last sample just inside the half-open span, where its basis
        // is not 0. For a span from 0 to 1 and step 4, the fifth sample lies near 1 - 2.5e-9.
        double const dt = (f - e) / (step + kStepEpsilon);
        // The end of a span is left to the start of the next one. Only the last span of an open
        // direction adds its own end, so two open spans with step 3 give 3 + 4 = 7 samples.
        unsigned const spanSamples = step + ((s + 1 == spans && !closed) ? 1 : 0);
        double t = e;
        for (unsigned k = 0; k < spanSamples && index < samples; ++k) {
            // Bases r >= order are zero on this span; they are not evaluated
            // so that no knot beyond the vector is read.
            for (unsigned r = 0; r < 4 && r < order; ++r) {
                values[4 * index + r] = Compute_Bik(t, static_cast<int>(j + r), static_cast<int>(order), knots);
                derivatives[4 * index + r] = Compute_dBik(t, static_cast<int>(j + r), static_cast<int>(order), knots);
            }
            ++index;
            t += dt;
        }
        ++j;
    }
}

// Replaces the U samples, offsets and span count together; product tables built from earlier
// samples must be rebuilt afterwards.
void VQMTNURBSurfaceEvaluator::SetBiTable()
{
    SampleDirection(mKnotsU, mOrderU, mSourceCountU, mEvaluationStepU, IsClosedU(), mTableU, mDerivativeTableU,
                    mSpanOffsetsU, mSpanCountU);
    mLengthU = static_cast<int>(mTableU.size());
}

void VQMTNURBSurfaceEvaluator::SetBjTable()
{
    SampleDirection(mKnotsV, mOrderV, mSourceCountV, mEvaluationStepV, IsClosedV(), mTableV, mDerivativeTableV,
                    mSpanOffsetsV, mSpanCountV);
    mLengthV = static_cast<int>(mTableV.size());
}

namespace {
// One entry of 16 doubles per output point: [4c + r] = v[c] * u[r].
void BuildPointProducts(std::vector<double>& table, std::vector<double> const& u, std::vector<double> const& v)
{
    table.clear();
    if (u.empty() || v.empty()) {
        return;
    }
    size_t const X = u.size() / 4;
    size_t const Y = v.size() / 4;
    // A grid that is too large leaves the table empty, which TablesConsistent later rejects.
    if (X * Y > VQMTSurfaceEvaluator::kMaxOutputPoints) {
        return;
    }
    table.assign(16 * X * Y, 0.0);
    double* out = table.data();
    // U runs fastest. Walk counts its points in the same order, so the two loops must change
    // together.
    for (size_t sv = 0; sv < Y; ++sv) {
        for (size_t su = 0; su < X; ++su) {
            for (int c = 0; c < 4; ++c) {
                for (int r = 0; r < 4; ++r) {
                    out[4 * c + r] = v[4 * sv + c] * u[4 * su + r];
                }
            }
            out += 16;
        }
    }
}
} // namespace

// Also sets the entry count that bounds Walk and sizes the rational table.
void VQMTNURBSurfaceEvaluator::SetBijTable()
{
    BuildPointProducts(mProductTable, mTableU, mTableV);
    mProductEntryCount = static_cast<int>(mProductTable.size() / 16);
    mLengthProduct = static_cast<int>(mProductTable.size());
}

void VQMTNURBSurfaceEvaluator::SetBdijTable()
{
    BuildPointProducts(mProductTableDu, mDerivativeTableU, mTableV);
}

void VQMTNURBSurfaceEvaluator::SetBidjTable()
{
    BuildPointProducts(mProductTableDv, mTableU, mDerivativeTableV);
}

// Guards the unchecked indexing in Walk and its visitors: each product table must hold 16 doubles
// per output point, and each direction one offset per span.
bool VQMTNURBSurfaceEvaluator::TablesConsistent()
{
    if (!ReadyToEvaluate()) {
        return false;
    }
    size_t const total = OutputPointCount();
    return mProductEntryCount > 0 && static_cast<size_t>(mProductEntryCount) == total &&
           mProductTable.size() == 16 * total && mProductTableDu.size() == 16 * total &&
           mProductTableDv.size() == 16 * total && mSpanOffsetsU.size() == static_cast<size_t>(mSpanCountU) &&
           mSpanOffsetsV.size() == static_cast<size_t>(mSpanCountV);
}

// An array supplied by the caller takes precedence and must have room for 3 doubles per source
// point. The evaluator's own buffer is used otherwise.
double* VQMTNURBSurfaceEvaluator::HomogeneousArray()
{
    if (mHomogeneous != nullptr) {
        return mHomogeneous;
    }
    mOwnHomogeneous.resize(3 * static_cast<size_t>(mSourceCountU) * mSourceCountV);
    return mOwnHomogeneous.data();
}

// Calls visit once per output point, in table order, with the control rows and columns of its
// patch. The index arrays are reused between calls, so a visitor must not keep them. The two flags
// mark the first sample after the columns or the rows were set for a span.
template <typename Visitor>
void VQMTNURBSurfaceEvaluator::Walk(Visitor visit)
{
    unsigned const countU = mSourceCountU;
    unsigned const countV = mSourceCountV;
    unsigned const spansU = static_cast<unsigned>(mSpanCountU);
    unsigned const spansV = static_cast<unsigned>(mSpanCountV);
    size_t const total = static_cast<size_t>(mProductEntryCount);
    size_t q = 0;
    unsigned rows[4];
    unsigned cols[4];
    unsigned rowStart = 0;
    for (unsigned sv = 0; sv < spansV; ++sv) {
        rowStart = Wrap(rowStart + static_cast<unsigned>(mSpanOffsetsV[sv]), countV);
        for (int c = 0; c < 4; ++c) {
            // The index can pass the end in a closed direction, and also for orders below 4, where
            // the surplus entries have a basis of 0.
            rows[c] = Wrap(rowStart + c, countV);
        }
        unsigned const samplesV = mEvaluationStepV + ((sv + 1 == spansV && !IsClosedV()) ? 1 : 0);
        for (unsigned jj = 0; jj < samplesV; ++jj) {
            unsigned colStart = 0;
            for (unsigned su = 0; su < spansU; ++su) {
                colStart = Wrap(colStart + static_cast<unsigned>(mSpanOffsetsU[su]), countU);
                for (int r = 0; r < 4; ++r) {
                    cols[r] = Wrap(colStart + r, countU);
                }
                unsigned const samplesU = mEvaluationStepU + ((su + 1 == spansU && !IsClosedU()) ? 1 : 0);
                for (unsigned ii = 0; ii < samplesU; ++ii) {
                    // Stops the walk before it could index past the product tables.
                    if (q >= total) {
                        return;
                    }
                    visit(q, rows, cols, ii == 0, jj == 0);
                    ++q;
                }
            }
        }
    }
}

// Sums the weights over each patch with the three product tables, giving the denominator W and its
// U and V derivatives per output point. Returns with an empty table when the inputs are
// inconsistent.
void VQMTNURBSurfaceEvaluator::SetOtherTable()
{
    mRationalTable.clear();
    if (!TablesConsistent()) {
        return;
    }
    mRationalTable.assign(3 * static_cast<size_t>(mProductEntryCount), kUnfilledRational);
    unsigned const countU = mSourceCountU;
    Walk([&](size_t q, unsigned const* rows, unsigned const* cols, bool, bool) {
        double const* T = &mProductTable[16 * q];
        double const* Tu = &mProductTableDu[16 * q];
        double const* Tv = &mProductTableDv[16 * q];
        double W = 0.0, Wu = 0.0, Wv = 0.0;
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 4; ++r) {
                double const w = WeightAt(static_cast<size_t>(rows[c]) * countU + cols[r]);
                int const k = 4 * c + r;
                W += T[k] * w;
                Wu += Tu[k] * w;
                Wv += Tv[k] * w;
            }
        }
        mRationalTable[3 * q] = W;
        mRationalTable[3 * q + 1] = Wu;
        mRationalTable[3 * q + 2] = Wv;
    });
}

// Forms weighted points, sums them over each patch and divides by the weight sums.
void VQMTNURBSurfaceEvaluator::EvaluateSurfaceExactNormal()
{
    if (!TablesConsistent()) {
        return;
    }
    size_t const pointCount = static_cast<size_t>(mSourceCountU) * mSourceCountV;
    double* H = HomogeneousArray();
    for (size_t i = 0; i < pointCount; ++i) {
        double const w = WeightAt(i);
        // Source points are 4 doubles apart and weighted points 3; the fourth source component is
        // not read.
        H[3 * i] = mSourceArray[4 * i] * w;
        H[3 * i + 1] = mSourceArray[4 * i + 1] * w;
        H[3 * i + 2] = mSourceArray[4 * i + 2] * w;
    }
    // The weights are read at every evaluation, so their sums are too.
    SetOtherTable();
    size_t const total = static_cast<size_t>(mProductEntryCount);
    if (mRationalTable.size() != 3 * total) {
        return;
    }
    EnsureWorkArrays(static_cast<unsigned>(total));
    Walk([&](size_t q, unsigned const* rows, unsigned const* cols, bool firstU, bool firstV) {
        double S[3], Su[3], Sv[3];
        SumPatch(16 * q, H, 3, rows, cols, firstU, firstV, S, Su, Sv);
        double const W = mRationalTable[3 * q];
        double const Wu = mRationalTable[3 * q + 1];
        double const Wv = mRationalTable[3 * q + 2];
        double P[3], Du[3], Dv[3];
        for (int a = 0; a < 3; ++a) {
            P[a] = S[a] / W;
            // Quotient rule with P already divided by W. For S = 6, W = 2, Su = 4 and Wu = 1, P is
            // 3 and Du is (4 - 3) / 2 = 0.5.
            Du[a] = (Su[a] - P[a] * Wu) / W;
            Dv[a] = (Sv[a] - P[a] * Wv) / W;
        }
        StoreSample(q, P, Du, Dv);
    });
    // Comes last because the samples must all be stored first.
    Correct_Cap_Normal();
}

// Passes the control point influences of every output point to the mapping, numbered by q as in
// the evaluation. The homogeneous array serves as scratch space and loses any weighted points it
// held; EvaluateSurfaceExactNormal fills it again before use.
void VQMTNURBSurfaceEvaluator::ComputeBlendingFactor(VQmtWeightedMapping* mapping)
{
    if (mapping == nullptr || !TablesConsistent()) {
        return;
    }
    size_t const pointCount = static_cast<size_t>(mSourceCountU) * mSourceCountV;
    double* H = HomogeneousArray();
    for (size_t i = 0; i < pointCount; ++i) {
        double const w = WeightAt(i);
        H[3 * i] = w;
        H[3 * i + 1] = w;
        H[3 * i + 2] = w;
    }
    unsigned const countU = mSourceCountU;
    Walk([&](size_t q, unsigned const* rows, unsigned const* cols, bool, bool) {
        double* pointers[16];
        double factors[16];
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 4; ++r) {
                size_t const index = static_cast<size_t>(rows[c]) * countU + cols[r];
                // Each pointer lies 3 * index doubles past H, matching the stride given to
                // ComputeBlendingCV.
                pointers[4 * c + r] = H + 3 * index;
                factors[4 * c + r] = WeightAt(index);
            }
        }
        double weights[16];
        unsigned indices[16];
        ComputeBlendingCV(H, pointers, 3, &mProductTable[16 * q], factors, weights, indices);
        AddBlendingCV(mapping, weights, indices, static_cast<unsigned>(q));
    });
}
