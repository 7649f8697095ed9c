/*
 * Checks the surface evaluator against independent results: Bernstein sums, hand-counted samples,
 * cross products and second evaluators. Grid builds control points of four doubles, Create picks a
 * curve type and an open (0) or closed (1) mode per direction, and Evaluate sets the source, reads
 * the sample counts, sizes the buffers and runs the evaluation. That order matters, since the
 * counts follow from the source dimensions. Samples are stored row by row along U, so sample (x,
 * y) starts at double 4 * (X * y + x). Buffers are prefilled, points with -7 and normals with 1,
 * so tests can tell which doubles were written.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "base/surface/VQMTSurfaceEvaluator.h"
#include "base/surface/VQmtWeightedMapping.h"

namespace {
const double kTol = 1e-9;

// Evaluators from the factory functions are released through Destroy(0) instead of delete, so the
// smart pointer needs its own deleter.
struct EvaluatorDeleter
{
    void operator()(VQMTSurfaceEvaluator* e) const { e->Destroy(0); }
};
typedef std::unique_ptr<VQMTSurfaceEvaluator, EvaluatorDeleter> EvaluatorPtr;

// Exposes the derivative work arrays for the cap checks.
class ProbeEvaluator : public VQMTSurfaceEvaluator
{
public:
    // The work arrays hold four doubles per sample, so q is a sample index and not an offset into
    // the array.
    double const* Du(size_t q) const { return &mDuWork[4 * q]; }
    double const* Dv(size_t q) const { return &mDvWork[4 * q]; }
};

// countU x countV control points on a wavy sheet: x along U, y along V.
std::vector<double> Grid(unsigned countU, unsigned countV)
{
    // Point (u, v) lands at index countU * v + u: in a 4 x 4 grid, (1, 2) is point 9 and starts at
    // double 36.
    std::vector<double> points;
    for (unsigned v = 0; v < countV; ++v) {
        for (unsigned u = 0; u < countU; ++u) {
            points.push_back(u);
            points.push_back(v);
            // The sine weighs u and v differently, so mixing up the two directions changes the
            // heights.
            points.push_back(0.25 * std::sin(u + 2.0 * v));
            points.push_back(1.0);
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

Output Evaluate(VQMTSurfaceEvaluator* e, std::vector<double>& source, unsigned countU, unsigned countV,
                VQmtWeightedMapping* mapping = nullptr)
{
    Output out;
    e->SetSourceArray(source.data(), countU, countV);
    out.x = e->GetCurvePointCountX();
    out.y = e->GetCurvePointCountY();
    size_t const n = static_cast<size_t>(out.x) * out.y;
    // The four extra doubles keep their fill value unless something is written past the grid. They
    // also keep the buffers non-empty when the sample count is zero.
    out.points.assign(4 * n + 4, -7.0);
    out.normals.assign(4 * n + 4, 1.0);
    e->SetDestinationArray(out.points.data());
    e->SetDestinationNormalArray(out.normals.data());
    e->EvaluateSurface(mapping);
    return out;
}

EvaluatorPtr Create(int typeU, int typeV, int modeU = 0, int modeV = 0)
{
    EvaluatorPtr e(QMTCreateGeneralUniformSurface(typeU, typeV));
    e->SetEvaluationModeU(modeU);
    e->SetEvaluationModeV(modeV);
    return e;
}

double Bernstein(int r, double t)
{
    // Cubic Bernstein polynomial r at t. std::pow(0, 0) gives 1, so r = 0 yields 1 at t = 0 and r
    // = 3 yields 1 at t = 1 without a special case.
    double const c[4] = {1, 3, 3, 1};
    return c[r] * std::pow(t, r) * std::pow(1 - t, 3 - r);
}
} // namespace

TEST(VQMTSurfaceEvaluatorTest, PointCounts)
{
    // With the default step a B-spline, cardinal or linear span has 4 samples, a quadratic Bezier
    // span 8 and a cubic one 12. An open direction adds one closing sample; a closed one does not,
    // because its end is its start. So 7 open cubic Bezier points make 2 spans and 2 * 12 + 1 = 25
    // samples, while 5 closed cardinal points make 5 spans and 5 * 4 = 20.
    struct Case
    {
        int type;
        int mode;
        unsigned countU, countV;
        int x, y;
    } const cases[] = {
        {eQMT_PATCH_BSPLINE, 0, 4, 4, 5, 5},         {eQMT_PATCH_BSPLINE, 1, 4, 4, 16, 16},
        {eQMT_PATCH_BEZIER, 0, 7, 4, 25, 13},        {eQMT_PATCH_LINEAR, 0, 3, 2, 9, 5},
        {eQMT_PATCH_BEZIER_QUADRIC, 0, 5, 3, 17, 9}, {eQMT_PATCH_CARDINAL, 1, 5, 6, 20, 24},
    };
    for (Case const& c : cases) {
        EvaluatorPtr e = Create(c.type, c.type, c.mode, c.mode);
        std::vector<double> points = Grid(c.countU, c.countV);
        e->SetSourceArray(points.data(), c.countU, c.countV);
        EXPECT_EQ(e->GetCurvePointCountX(), c.x) << "type " << c.type << " mode " << c.mode;
        EXPECT_EQ(e->GetCurvePointCountY(), c.y) << "type " << c.type << " mode " << c.mode;
    }
}

TEST(VQMTSurfaceEvaluatorTest, BezierPatchMatchesBernsteinSurface)
{
    EvaluatorPtr e = Create(eQMT_PATCH_BEZIER, eQMT_PATCH_BEZIER);
    std::vector<double> cp = Grid(4, 4);
    Output const out = Evaluate(e.get(), cp, 4, 4);
    ASSERT_EQ(out.x, 13);
    ASSERT_EQ(out.y, 13);
    for (int a = 0; a < 3; ++a) {
        EXPECT_DOUBLE_EQ(out.points[a], cp[a]) << "the first point is control point (0, 0)";
        // Sample 168 is the far corner at (1, 1), where a Bezier patch meets its last control
        // point, number 15.
        EXPECT_NEAR(out.points[4 * (13 * 13 - 1) + a], cp[4 * 15 + a], 1e-12);
    }
    // Sample (i, j) of the grid sits at (i / 12, j / 12).
    for (int j = 0; j < 13; j += 5) {
        for (int i = 0; i < 13; i += 3) {
            double const s = j / 12.0, t = i / 12.0;
            for (int a = 0; a < 3; ++a) {
                double expected = 0.0;
                for (int c = 0; c < 4; ++c) {
                    for (int r = 0; r < 4; ++r) {
                        // c runs over control rows along V and r over columns along U, so the
                        // tensor product reads point 4 * c + r, matching the order in Grid.
                        expected += Bernstein(c, s) * Bernstein(r, t) * cp[4 * (4 * c + r) + a];
                    }
                }
                EXPECT_NEAR(out.points[4 * (13 * j + i) + a], expected, 1e-12);
            }
            EXPECT_EQ(out.points[4 * (13 * j + i) + 3], -7.0) << "the fourth double is left alone";
            EXPECT_EQ(out.normals[4 * (13 * j + i) + 3], 1.0);
        }
    }
    EXPECT_EQ(out.points[4 * 169], -7.0) << "nothing written past the grid";
}

TEST(VQMTSurfaceEvaluatorTest, FlatPatchNormalsAreDvCrossDu)
{
    EvaluatorPtr e = Create(eQMT_PATCH_BSPLINE, eQMT_PATCH_BSPLINE);
    std::vector<double> cp = Grid(5, 5);
    // Clearing z puts the sheet in a plane, so the cross product of the derivatives has only a z
    // part. With du = (a, 0, 0) and dv = (0, b, 0), dv x du is (0, 0, -ab).
    for (size_t i = 0; i < cp.size(); i += 4) {
        cp[i + 2] = 0.0;
    }
    Output const out = Evaluate(e.get(), cp, 5, 5);
    for (int q = 0; q < out.x * out.y; ++q) {
        EXPECT_NEAR(out.normals[4 * q], 0.0, kTol);
        EXPECT_NEAR(out.normals[4 * q + 1], 0.0, kTol);
        EXPECT_LT(out.normals[4 * q + 2], 0.0) << "V x U points down for u along X and v along Y";
    }
}

TEST(VQMTSurfaceEvaluatorTest, WeightsOfEveryOutputPointSumToOne)
{
    for (int type = 0; type <= 4; ++type) {
        for (int mode = 0; mode <= 3; ++mode) {
            // Modes 2 and 3: open and closed over a 4 x 4 grid.
            EvaluatorPtr e = Create(type, type, mode & 1, mode & 1);
            // Seven points give an open cubic Bezier direction two spans, 0 to 3 and 3 to 6, and
            // four points are the fewest that give it one.
            unsigned const countU = mode < 2 ? 7 : 4, countV = mode < 2 ? 7 : 4;
            std::vector<double> cp = Grid(countU, countV);
            // The mapping needs the number of samples when it is built, so the source is set here
            // first to learn n; Evaluate then sets it again.
            e->SetSourceArray(cp.data(), countU, countV);
            int const n = e->GetCurvePointCountX() * e->GetCurvePointCountY();
            ASSERT_GT(n, 0);
            VQmtWeightedMapping mapping(countU * countV, n);
            Output const out = Evaluate(e.get(), cp, countU, countV, &mapping);
            for (int q = 0; q < n; ++q) {
                // Weights that sum to one make a sample an affine combination of control points,
                // so shifting the whole grid shifts the surface by the same amount.
                EXPECT_NEAR(mapping.GetRelationSum(VQmtWeightedMapping::eDESTINATION, q, false), 1.0, 1e-9)
                    << "type " << type << " mode " << mode << " point " << q;
                if (type == eQMT_PATCH_LINEAR) {
                    // A linear sample blends at most two columns with two rows, which gives 2 * 2
                    // = 4 relations.
                    EXPECT_LE(mapping.GetRelationCount(VQmtWeightedMapping::eDESTINATION, q), 4);
                }
            }
            // The weights reproduce the points.
            for (int q = 0; q < n; q += 7) {
                double p[3] = {0, 0, 0};
                for (int k = 0; k < mapping.GetRelationCount(VQmtWeightedMapping::eDESTINATION, q); ++k) {
                    VQmtWeightedMapping::Relation const& r =
                        mapping.GetRelation(VQmtWeightedMapping::eDESTINATION, q, k);
                    for (int a = 0; a < 3; ++a) {
                        p[a] += r.mWeight * cp[4 * r.mIndex + a];
                    }
                }
                for (int a = 0; a < 3; ++a) {
                    EXPECT_NEAR(p[a], out.points[4 * q + a], 1e-9);
                }
            }
        }
    }
}

TEST(VQMTSurfaceEvaluatorTest, ClosedDirectionWithFewPointsRepeatsWindowPoints)
{
    // Three points closed in U make three spans of four samples, 12 in total, whereas an open
    // B-spline direction needs at least four points.
    EvaluatorPtr e = Create(eQMT_PATCH_BSPLINE, eQMT_PATCH_BSPLINE, 1, 0);
    std::vector<double> cp = Grid(3, 4);
    e->SetSourceArray(cp.data(), 3, 4);
    int const n = e->GetCurvePointCountX() * e->GetCurvePointCountY();
    EXPECT_EQ(e->GetCurvePointCountX(), 12);
    VQmtWeightedMapping mapping(12, n);
    Evaluate(e.get(), cp, 3, 4, &mapping);
    // At an inner sample of a span all four window columns weigh in, and
    // column 0 stands twice in the window of span 0 (columns 0, 1, 2, 0).
    int const q = 2;
    int count = 0;
    for (int k = 0; k < mapping.GetRelationCount(VQmtWeightedMapping::eDESTINATION, q); ++k) {
        // Source 0 is column 0 of row 0. Its two entries are not merged, so a reader of the
        // mapping has to add up repeated indices.
        if (mapping.GetRelation(VQmtWeightedMapping::eDESTINATION, q, k).mIndex == 0) {
            ++count;
        }
    }
    EXPECT_EQ(count, 2);
}

TEST(VQMTSurfaceEvaluatorTest, CollapsedRowSetsTheCapAndUnifiesRowNormals)
{
    // The probe is made with new and freed by plain delete, so it does not use EvaluatorPtr.
    std::unique_ptr<ProbeEvaluator> e(new ProbeEvaluator());
    SetSurfaceCurveTypeU(e.get(), eQMT_PATCH_BSPLINE);
    SetSurfaceCurveTypeV(e.get(), eQMT_PATCH_BSPLINE);
    // A dome: row 0 collapses to its pole.
    std::vector<double> cp;
    for (int v = 0; v < 5; ++v) {
        for (int u = 0; u < 5; ++u) {
            // At v = 0 the radius is zero and the five points of the row coincide at (0, 0, 4).
            // Row 4 has radius 4, and the side columns run down the dome, so the other three edges
            // do not collapse.
            double const radius = v;
            double const angle = u * 0.4;
            cp.insert(cp.end(), {radius * std::cos(angle), radius * std::sin(angle), 4.0 - v, 1.0});
        }
    }
    e->SetSourceArray(cp.data(), 5, 5);
    // The caps are already known once the source is set, before any evaluation.
    EXPECT_TRUE(e->GetBottomCapV());
    EXPECT_FALSE(e->GetTopCapV());
    EXPECT_FALSE(e->GetBottomCapU());
    EXPECT_FALSE(e->GetTopCapU());
    Output const out = Evaluate(e.get(), cp, 5, 5);
    int const X = out.x;
    // The expected normal is dv x du, with dv from sample 0 in the collapsed row and du from
    // sample X, the first one of the next row. It is not scaled to unit length.
    double const* dv = e->Dv(0);
    double const* du = e->Du(X);
    double const expected[3] = {dv[1] * du[2] - dv[2] * du[1], dv[2] * du[0] - dv[0] * du[2],
                                dv[0] * du[1] - dv[1] * du[0]};
    // Without this check, a row of zero normals could match a zero expectation and prove nothing.
    ASSERT_GT(std::fabs(expected[0]) + std::fabs(expected[1]) + std::fabs(expected[2]), 0.0);
    for (int x = 0; x < X; ++x) {
        for (int a = 0; a < 3; ++a) {
            EXPECT_DOUBLE_EQ(out.normals[4 * x + a], expected[a]);
        }
    }
}

TEST(VQMTSurfaceEvaluatorTest, UnknownCurveTypeChangesNothing)
{
    EvaluatorPtr e = Create(eQMT_PATCH_BSPLINE, eQMT_PATCH_BSPLINE);
    // Step 7 on the single span gives 7 + 1 = 8 samples instead of the default 5, so a lost step
    // would also show in the count.
    e->SetEvaluationStepU(7);
    std::vector<double> cp = Grid(4, 4);
    e->SetSourceArray(cp.data(), 4, 4);
    int const before = e->GetCurvePointCountX();
    SetSurfaceCurveTypeU(e.get(), 7);
    SetSurfaceCurveTypeU(e.get(), -1);
    EXPECT_EQ(e->GetCurvePointCountX(), before);
    EXPECT_EQ(before, 8);
}

TEST(VQMTSurfaceEvaluatorTest, TensionOneEqualsTheCardinalBasis)
{
    EvaluatorPtr cardinal = Create(eQMT_PATCH_CARDINAL, eQMT_PATCH_CARDINAL);
    // This evaluator gets its basis from the tension setters instead of a curve type. Both routes
    // must agree to within the few rounding units that EXPECT_DOUBLE_EQ allows.
    EvaluatorPtr tension(VQMTSurfaceEvaluatorCreate());
    tension->SetSurfaceTensionU(1.0);
    tension->SetSurfaceTensionV(1.0);
    std::vector<double> cp = Grid(6, 5);
    Output const a = Evaluate(cardinal.get(), cp, 6, 5);
    Output const b = Evaluate(tension.get(), cp, 6, 5);
    ASSERT_EQ(a.points.size(), b.points.size());
    for (size_t i = 0; i < a.points.size(); ++i) {
        EXPECT_DOUBLE_EQ(a.points[i], b.points[i]);
        EXPECT_DOUBLE_EQ(a.normals[i], b.normals[i]);
    }
}

TEST(VQMTSurfaceEvaluatorTest, ClosedBezierRingStaysOnItsControlPoints)
{
    // Two closed Bezier spans over six points: span starts at points 0 and 3.
    EvaluatorPtr e = Create(eQMT_PATCH_BEZIER, eQMT_PATCH_LINEAR, 1, 0);
    std::vector<double> cp = Grid(6, 2);
    Output const out = Evaluate(e.get(), cp, 6, 2);
    // A closed cubic Bezier direction spends three points per span, since a span ends on the start
    // of the next: 6 / 3 = 2 spans, 2 * 12 = 24 samples. Sample 12 therefore lies on control point
    // 3.
    ASSERT_EQ(out.x, 24);
    ASSERT_EQ(out.y, 5);
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(out.points[a], cp[a], kTol);
        EXPECT_NEAR(out.points[4 * 12 + a], cp[4 * 3 + a], kTol);
    }
    EXPECT_EQ(out.points[4 * 24 * 5], -7.0);
}

TEST(VQMTSurfaceEvaluatorTest, DegenerateCountsGiveNoPoints)
{
    struct Case
    {
        int type;
        unsigned countU, countV;
    } const cases[] = {
        {eQMT_PATCH_BSPLINE, 3, 4}, // open, fewer points than the order
        {eQMT_PATCH_BEZIER, 2, 4},
        {eQMT_PATCH_LINEAR, 1, 1},
        {eQMT_PATCH_BSPLINE, 0, 4},
    };
    for (Case const& c : cases) {
        EvaluatorPtr e = Create(c.type, c.type);
        // A U count of 0 still gets one column of storage, so the source pointer is real and the
        // count alone makes the surface empty.
        std::vector<double> cp = Grid(c.countU == 0 ? 1 : c.countU, c.countV);
        e->SetSourceArray(cp.data(), c.countU, c.countV);
        // One empty direction is enough: 2 x 4 cubic Bezier points fill V but have no span in U.
        EXPECT_EQ(e->GetCurvePointCountX() * e->GetCurvePointCountY(), 0);
        std::vector<double> sentinel(8, -7.0);
        e->SetDestinationArray(sentinel.data());
        e->SetDestinationNormalArray(sentinel.data() + 4);
        VQmtWeightedMapping mapping(16, 1);
        e->EvaluateSurface(&mapping);
        EXPECT_EQ(sentinel[0], -7.0);
        EXPECT_EQ(mapping.GetRelationCount(VQmtWeightedMapping::eDESTINATION, 0), 0);
    }

    EvaluatorPtr zeroStep = Create(eQMT_PATCH_BSPLINE, eQMT_PATCH_BSPLINE);
    zeroStep->SetEvaluationStepU(0);
    std::vector<double> cp = Grid(4, 4);
    zeroStep->SetSourceArray(cp.data(), 4, 4);
    // A zero step empties the direction; it does not leave the lone closing sample of 1 * 0 + 1.
    EXPECT_EQ(zeroStep->GetCurvePointCountX(), 0);
}

TEST(VQMTSurfaceEvaluatorTest, LargerCountsAfterAnEvaluationAreEvaluatedInFull)
{
    EvaluatorPtr e = Create(eQMT_PATCH_BSPLINE, eQMT_PATCH_BSPLINE, 1, 0);
    std::vector<double> small = Grid(4, 4);
    // This first run has 16 x 5 samples and the next one needs 36 x 21, so storage or tables kept
    // at the smaller size would spoil the second result.
    Evaluate(e.get(), small, 4, 4);
    std::vector<double> large = Grid(9, 8);
    Output const again = Evaluate(e.get(), large, 9, 8);

    EvaluatorPtr fresh = Create(eQMT_PATCH_BSPLINE, eQMT_PATCH_BSPLINE, 1, 0);
    Output const reference = Evaluate(fresh.get(), large, 9, 8);
    ASSERT_EQ(again.x, 36);
    // Comparing the vectors is exact and includes the fill values, so no rounding difference is
    // tolerated.
    EXPECT_EQ(again.points, reference.points);
    EXPECT_EQ(again.normals, reference.normals);

    // Shapes: the same counts, new points, same results as a fresh evaluator.
    std::vector<double> shape = Grid(9, 8);
    for (double& d : shape) {
        d *= 2.0;
    }
    Output const shaped = Evaluate(e.get(), shape, 9, 8);
    Output const shapedReference = Evaluate(fresh.get(), shape, 9, 8);
    EXPECT_EQ(shaped.points, shapedReference.points);
}

TEST(VQMTSurfaceEvaluatorTest, BlendingHelpers)
{
    EvaluatorPtr e(VQMTSurfaceEvaluatorCreate());
    double base[64] = {};
    double* pointers[16];
    double weights[16];
    double factors[16];
    for (int i = 0; i < 16; ++i) {
        // 7 shares no factor with 16, so the pointers visit the 16 points once each in shuffled
        // order; i = 3 gives 21 % 16 = 5.
        pointers[i] = base + 4 * ((i * 7) % 16);
        // The weight is zero for i = 0, 3, 6, 9, 12 and 15, which leaves ten nonzero ones.
        weights[i] = (i % 3 == 0) ? 0.0 : 0.5;
        factors[i] = 2.0;
    }
    double outWeights[16];
    unsigned outIndices[16];
    e->ComputeBlendingCV(base, pointers, 4, weights, factors, outWeights, outIndices);
    // An index is delivered even where the weight is zero, as it is for entry 3.
    EXPECT_EQ(outIndices[3], 5u);
    EXPECT_EQ(outWeights[1], 1.0);
    // Null factors leave the weights unscaled, so entry 1 stays 0.5 instead of 0.5 * 2 = 1.
    e->ComputeBlendingCV(base, pointers, 4, weights, nullptr, outWeights, outIndices);
    EXPECT_EQ(outWeights[1], 0.5);

    VQmtWeightedMapping mapping(16, 2);
    e->AddBlendingCV(&mapping, outWeights, outIndices, 1);
    // Zero weights add no relation, so 10 of 16 remain and the first comes from i = 1, with index
    // 7. The same relation can also be read from the source side.
    EXPECT_EQ(mapping.GetRelationCount(VQmtWeightedMapping::eDESTINATION, 1), 10);
    EXPECT_EQ(mapping.GetRelation(VQmtWeightedMapping::eDESTINATION, 1, 0).mIndex, 7);
    EXPECT_EQ(mapping.GetRelationCount(VQmtWeightedMapping::eSOURCE, 7), 1);
}
