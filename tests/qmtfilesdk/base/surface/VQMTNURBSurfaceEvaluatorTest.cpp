/*
 * Checks the NURBS surface evaluator against independent results: a brute-force rational sum for
 * open surfaces and the uniform B-spline patch for closed ones. A test fills a Surface with knots,
 * control points and weights; Evaluate hands these to the evaluator, asks for the point counts,
 * sizes the outputs and runs it. The counts depend on mode, source size and knots, so those must
 * be set first. Other tests look at the basis functions, the weights reported through a mapping,
 * and cases that yield no points.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "base/surface/VQMTNURBSurfaceEvaluator.h"
#include "base/surface/VQmtWeightedMapping.h"

namespace {
// Evaluators are released through their own Destroy call rather than delete. One deleter serves
// both pointer types because it takes the base class.
struct EvaluatorDeleter
{
    void operator()(VQMTSurfaceEvaluator* e) const { e->Destroy(0); }
};
typedef std::unique_ptr<VQMTNURBSurfaceEvaluator, EvaluatorDeleter> NurbsPtr;
typedef std::unique_ptr<VQMTSurfaceEvaluator, EvaluatorDeleter> PatchPtr;

// Order is the degree plus one, 4 for a cubic, and is shared by both directions. Points hold four
// doubles each with u running fastest; the weights are kept separately. Mode 1 means closed in
// both directions.
struct Surface
{
    unsigned order;
    unsigned countU, countV;
    std::vector<double> knotsU, knotsV;
    std::vector<double> points;
    std::vector<double> weights;
    int mode = 0;
};

std::vector<double> Sheet(unsigned countU, unsigned countV)
{
    std::vector<double> points;
    for (unsigned v = 0; v < countV; ++v) {
        for (unsigned u = 0; u < countU; ++u) {
            // The cosine term bends the sheet in both directions, so mixed-up rows or columns
            // change the result.
            points.insert(points.end(), {double(u), double(v), 0.3 * std::cos(1.3 * u - v), 1.0});
        }
    }
    return points;
}

struct Output
{
    std::vector<double> points;
    std::vector<double> normals;
    int x = 0;
    int y = 0;
};

// Runs one evaluation. Arrays are passed as raw pointers, so the surface, the optional homogeneous
// buffer and the outputs must stay alive until EvaluateSurface returns.
Output Evaluate(VQMTNURBSurfaceEvaluator* e, Surface& s, VQmtWeightedMapping* mapping = nullptr,
                std::vector<double>* homogeneous = nullptr)
{
    e->SetEvaluationModeU(s.mode);
    e->SetEvaluationModeV(s.mode);
    e->SetSourceArray(s.points.data(), s.countU, s.countV);
    e->SetAuxSourceArray(1, s.knotsU.data());
    e->SetAuxSourceArray(2, s.knotsV.data());
    e->SetAuxSourceArray(0, s.weights.data());
    if (homogeneous != nullptr) {
        // Slot 5 is a buffer the evaluator fills with weighted control points, three doubles each.
        e->SetAuxSourceArray(5, homogeneous->data());
    }
    Output out;
    out.x = e->GetCurvePointCountX();
    out.y = e->GetCurvePointCountY();
    size_t const n = static_cast<size_t>(out.x) * out.y;
    // One extra point is allocated and filled with -7, so that a write past the end or into an
    // unused component can be detected.
    out.points.assign(4 * n + 4, -7.0);
    out.normals.assign(4 * n + 4, 1.0);
    e->SetDestinationArray(out.points.data());
    e->SetDestinationNormalArray(out.normals.data());
    e->EvaluateSurface(mapping);
    return out;
}

// The sample parameters of one direction, as the span walk places them.
std::vector<double> Parameters(std::vector<double> const& knots, unsigned order, unsigned count, unsigned step,
                               bool closed)
{
    std::vector<double> params;
    // An open direction has spans up to the knot at index count; a closed one has one span per
    // control point. For order 4 and 5 points that means m from 4 to 8.
    unsigned const last = closed ? order + count - 1 : count;
    std::vector<unsigned> spans;
    for (unsigned m = order; m <= last; ++m) {
        // Repeated knots give spans of zero length, which contribute no samples.
        if (knots[m] - knots[m - 1] > 1e-8) {
            spans.push_back(m);
        }
    }
    for (size_t s = 0; s < spans.size(); ++s) {
        double const e = knots[spans[s] - 1], f = knots[spans[s]];
        // Neighbouring spans share their border, so a span leaves out its end point; the last span
        // of an open direction has no successor and adds it.
        unsigned const n = step + ((s + 1 == spans.size() && !closed) ? 1 : 0);
        double t = e;
        for (unsigned k = 0; k < n; ++k) {
            params.push_back(t);
            // The small addition to the divisor keeps the last sample just below the end knot.
            // Basis functions are zero at the right end of their interval, so a sample exactly
            // there would give 0 / 0.
            t += (f - e) / (step + 1e-8);
        }
    }
    return params;
}

// Rational surface point by the full sum over every control point.
void Reference(Surface const& s, double u, double v, double* p)
{
    double num[3] = {0, 0, 0};
    double den = 0.0;
    for (unsigned b = 0; b < s.countV; ++b) {
        double const nv = Compute_Bik(v, static_cast<int>(b), static_cast<int>(s.order), s.knotsV.data());
        for (unsigned a = 0; a < s.countU; ++a) {
            double const nu = Compute_Bik(u, static_cast<int>(a), static_cast<int>(s.order), s.knotsU.data());
            size_t const i = b * s.countU + a;
            double const w = nu * nv * s.weights[i];
            den += w;
            for (int k = 0; k < 3; ++k) {
                num[k] += w * s.points[4 * i + k];
            }
        }
    }
    for (int k = 0; k < 3; ++k) {
        p[k] = num[k] / den;
    }
}

// Builds an open cubic surface with unit weights; both counts must be at least 4. Knots are four
// zeros, the inner integers and the end value four times: 7 points give 0 0 0 0 1 2 3 4 4 4 4,
// which is four spans.
Surface ClampedCubic(unsigned countU, unsigned countV)
{
    Surface s;
    s.order = 4;
    s.countU = countU;
    s.countV = countV;
    auto clamped = [](unsigned count) {
        std::vector<double> k(4, 0.0);
        // Written as i + 3 < count because count - 3 would wrap around for small unsigned values.
        for (unsigned i = 1; i + 3 < count; ++i) {
            k.push_back(i);
        }
        double const end = count - 3;
        for (int i = 0; i < 4; ++i) {
            k.push_back(end);
        }
        return k;
    };
    s.knotsU = clamped(countU);
    s.knotsV = clamped(countV);
    s.points = Sheet(countU, countV);
    s.weights.assign(countU * countV, 1.0);
    return s;
}

void ExpectMatchesReference(Surface const& s, Output const& out)
{
    // The 4 is the number of samples per span that the evaluators in these tests use, and it has
    // to match them.
    std::vector<double> const pu = Parameters(s.knotsU, s.order, s.countU, 4, s.mode == 1);
    std::vector<double> const pv = Parameters(s.knotsV, s.order, s.countV, 4, s.mode == 1);
    // A failed ASSERT leaves just this helper, which is enough to stop the loops from reading
    // beyond the output.
    ASSERT_EQ(pu.size(), static_cast<size_t>(out.x));
    ASSERT_EQ(pv.size(), static_cast<size_t>(out.y));
    for (size_t j = 0; j < pv.size(); ++j) {
        for (size_t i = 0; i < pu.size(); ++i) {
            double p[3];
            Reference(s, pu[i], pv[j], p);
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(out.points[4 * (j * out.x + i) + k], p[k], 1e-9) << i << "," << j;
            }
        }
    }
}
} // namespace

TEST(VQMTNURBSurfaceEvaluatorTest, BasisFunctions)
{
    double const knots[] = {0, 1, 2, 3, 4, 5, 6, 7};
    // On uniform knots the cubic peaks at 2. Half a unit away the value is 2/3 - 1/4 + 1/16 =
    // 23/48 and the slope is -1 + 0.375 = -0.625.
    EXPECT_NEAR(Compute_Bik(2.5, 0, 4, knots), 23.0 / 48.0, 1e-15);
    EXPECT_NEAR(Compute_dBik(2.5, 0, 4, knots), -0.625, 1e-15);
    EXPECT_EQ(Compute_Bik(0.5, 0, 1, knots), 1.0);
    // The interval is half open: 0 belongs to it and 1 does not.
    EXPECT_EQ(Compute_Bik(1.0, 0, 1, knots), 0.0);

    double const clamped[] = {0, 0, 0, 0, 1, 1, 1, 1};
    EXPECT_EQ(Find_Number_Of_Span(clamped, 8, 4), 1);
    double const doubled[] = {0, 0, 0, 0, 1, 1, 2, 2, 2, 2};
    // The repeated 1 adds no span, leaving 0 to 1 and 1 to 2.
    EXPECT_EQ(Find_Number_Of_Span(doubled, 10, 4), 2);
    // Six knots of order 4 leave two control points, too few for a single span.
    EXPECT_EQ(Find_Number_Of_Span(clamped, 6, 4), 0);
}

TEST(VQMTNURBSurfaceEvaluatorTest, ClampedCubicIsTheBezierSurface)
{
    NurbsPtr e(VQMTNURBSurfaceEvaluatorCreate(4, 4));
    Surface s = ClampedCubic(4, 4);
    Output const out = Evaluate(e.get(), s);
    ASSERT_EQ(out.x, 5);
    ASSERT_EQ(out.y, 5);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(out.points[k], s.points[k]) << "the first point is control point (0, 0)";
        EXPECT_NEAR(out.points[4 * 24 + k], s.points[4 * 15 + k], 1e-7);
    }
    // The last parameter is about 1 - 2.5e-9 and x grows by 3 per unit there, so the point misses
    // the corner by roughly 7.5e-9, well inside the 1e-7 allowed above.
    EXPECT_NE(out.points[4 * 24], s.points[4 * 15]) << "the last parameter stays just below the end knot";
    ExpectMatchesReference(s, out);
    EXPECT_EQ(out.points[4 * 25], -7.0);
    EXPECT_EQ(out.points[3], -7.0);
}

TEST(VQMTNURBSurfaceEvaluatorTest, RationalSurfaceMatchesTheFullSum)
{
    NurbsPtr e(VQMTNURBSurfaceEvaluatorCreate(4, 4));
    Surface s = ClampedCubic(7, 6);
    for (size_t i = 0; i < s.weights.size(); ++i) {
        s.weights[i] = 0.5 + 0.25 * (i % 5);
        s.points[4 * i + 3] = 99.0; // the fourth component is not the weight
    }
    std::vector<double> homogeneous(3 * s.weights.size());
    Output const out = Evaluate(e.get(), s, nullptr, &homogeneous);
    EXPECT_EQ(out.x, 4 * 4 + 1);
    EXPECT_EQ(out.y, 4 * 3 + 1);
    ExpectMatchesReference(s, out);
    // Element 3 is x of the second control point, 1 * 0.75.
    EXPECT_DOUBLE_EQ(homogeneous[3], s.points[4] * s.weights[1]);

    // Scaling every weight by one factor changes no point and no normal.
    Surface scaled = s;
    for (double& w : scaled.weights) {
        w *= 3.0;
    }
    NurbsPtr f(VQMTNURBSurfaceEvaluatorCreate(4, 4));
    Output const again = Evaluate(f.get(), scaled);
    for (size_t i = 0; i < out.points.size(); ++i) {
        EXPECT_NEAR(again.points[i], out.points[i], 1e-12);
        // The tolerance grows with the value because the normals are not assumed to have unit
        // length.
        EXPECT_NEAR(again.normals[i], out.normals[i], 1e-9 * (1.0 + std::fabs(out.normals[i])));
    }
}

TEST(VQMTNURBSurfaceEvaluatorTest, DoubleKnotSkipsAnIntervalAndAdvancesTheWindow)
{
    NurbsPtr e(VQMTNURBSurfaceEvaluatorCreate(4, 4));
    Surface s = ClampedCubic(6, 4);
    // The spans are 0 to 1, an empty one at 1, and 1 to 2, so there are 2 * 4 + 1 = 9 samples.
    // Passing the empty span must still move the window of active columns by one.
    s.knotsU = {0, 0, 0, 0, 1, 1, 2, 2, 2, 2};
    unsigned const cps = s.countU * s.countV;
    Output const out = Evaluate(e.get(), s);
    ASSERT_EQ(out.x, 9);
    ExpectMatchesReference(s, out);

    VQmtWeightedMapping mapping(cps, out.x * out.y);
    Evaluate(e.get(), s, &mapping);
    // The first point of span 1 blends columns from 2 on only.
    int const q = 4;
    // Without relations the loop below would pass without checking anything.
    ASSERT_GT(mapping.GetRelationCount(VQmtWeightedMapping::eDESTINATION, q), 0);
    for (int k = 0; k < mapping.GetRelationCount(VQmtWeightedMapping::eDESTINATION, q); ++k) {
        // Rows are 6 control points wide, so the remainder is the column. The span from 1 to 2
        // uses columns 2 to 5.
        EXPECT_GE(mapping.GetRelation(VQmtWeightedMapping::eDESTINATION, q, k).mIndex % 6, 2);
    }
}

TEST(VQMTNURBSurfaceEvaluatorTest, MappingWeightsAreProductTimesWeight)
{
    NurbsPtr e(VQMTNURBSurfaceEvaluatorCreate(4, 4));
    Surface s = ClampedCubic(5, 5);
    for (size_t i = 0; i < s.weights.size(); ++i) {
        s.weights[i] = (i % 2) ? 2.0 : 1.0;
    }
    unsigned const cps = s.countU * s.countV;
    e->SetSourceArray(s.points.data(), s.countU, s.countV);
    e->SetAuxSourceArray(1, s.knotsU.data());
    e->SetAuxSourceArray(2, s.knotsV.data());
    // The mapping needs its size up front, so arrays are set once here just to obtain the counts;
    // Evaluate sets them again.
    int const n = e->GetCurvePointCountX() * e->GetCurvePointCountY();
    VQmtWeightedMapping mapping(cps, n);
    Output const out = Evaluate(e.get(), s, &mapping);
    for (int q = 0; q < n; ++q) {
        // Dividing each point's relations by their sum gives the point back.
        double const sum = mapping.GetRelationSum(VQmtWeightedMapping::eDESTINATION, q, false);
        double p[3] = {0, 0, 0};
        for (int k = 0; k < mapping.GetRelationCount(VQmtWeightedMapping::eDESTINATION, q); ++k) {
            VQmtWeightedMapping::Relation const& r = mapping.GetRelation(VQmtWeightedMapping::eDESTINATION, q, k);
            for (int a = 0; a < 3; ++a) {
                p[a] += r.mWeight * s.points[4 * r.mIndex + a];
            }
        }
        // Basis products add up to 1 and the weights lie between 1 and 2, so their weighted sum
        // does too.
        EXPECT_GE(sum, 1.0 - 1e-9);
        EXPECT_LE(sum, 2.0 + 1e-9);
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(p[a] / sum, out.points[4 * q + a], 1e-9);
        }
    }
}

TEST(VQMTNURBSurfaceEvaluatorTest, PeriodicUniformCubicMatchesTheClosedBSplinePatch)
{
    unsigned const count = 5;
    Surface s;
    s.order = 4;
    s.countU = s.countV = count;
    s.mode = 1;
    // A closed direction needs count + 2 * order knots, here 0 to 12, because its spans run on
    // past the control point count.
    for (unsigned i = 0; i < count + 2 * 4; ++i) {
        s.knotsU.push_back(i);
    }
    s.knotsV = s.knotsU;
    s.points = Sheet(count, count);
    s.weights.assign(count * count, 1.0);
    NurbsPtr e(VQMTNURBSurfaceEvaluatorCreate(4, 4));
    Output const nurbs = Evaluate(e.get(), s);
    // Five spans of four samples; being closed, there is no extra end sample.
    ASSERT_EQ(nurbs.x, 20);
    ASSERT_EQ(nurbs.y, 20);

    PatchPtr patch(QMTCreateGeneralUniformSurface(eQMT_PATCH_BSPLINE, eQMT_PATCH_BSPLINE));
    patch->SetEvaluationModeU(1);
    patch->SetEvaluationModeV(1);
    patch->SetSourceArray(s.points.data(), count, count);
    ASSERT_EQ(patch->GetCurvePointCountX(), 20);
    std::vector<double> points(4 * 400), normals(4 * 400);
    patch->SetDestinationArray(points.data());
    patch->SetDestinationNormalArray(normals.data());
    patch->EvaluateSurface(nullptr);
    for (int q = 0; q < 400; ++q) {
        for (int a = 0; a < 3; ++a) {
            // With uniform knots and equal weights the rational surface reduces to the plain
            // B-spline. The margin leaves room for the slightly shortened parameter step.
            EXPECT_NEAR(nurbs.points[4 * q + a], points[4 * q + a], 1e-7) << q;
        }
    }
}

TEST(VQMTNURBSurfaceEvaluatorTest, MissingKnotsOrUnsupportedOrdersGiveNoPoints)
{
    Surface s = ClampedCubic(4, 4);
    NurbsPtr noKnots(VQMTNURBSurfaceEvaluatorCreate(4, 4));
    noKnots->SetSourceArray(s.points.data(), 4, 4);
    EXPECT_EQ(noKnots->GetCurvePointCountX(), 0);

    NurbsPtr tooHigh(VQMTNURBSurfaceEvaluatorCreate(5, 4));
    std::vector<double> knots(16, 0.0);
    // Five zeros followed by ones form a usable knot vector for order 5, so the zero count below
    // comes from the order and not from bad knots.
    for (size_t i = 5; i < knots.size(); ++i) {
        knots[i] = 1.0;
    }
    tooHigh->SetSourceArray(s.points.data(), 4, 4);
    tooHigh->SetAuxSourceArray(1, knots.data());
    EXPECT_EQ(tooHigh->GetCurvePointCountX(), 0);

    // The knot setters clear the cached counts.
    NurbsPtr e(VQMTNURBSurfaceEvaluatorCreate(4, 4));
    e->SetSourceArray(s.points.data(), 4, 4);
    // This call caches a count of 0; if setting the knots did not clear it, the next query would
    // repeat it.
    EXPECT_EQ(e->GetCurvePointCountX(), 0);
    e->SetAuxSourceArray(1, s.knotsU.data());
    EXPECT_EQ(e->GetCurvePointCountX(), 5);
}
