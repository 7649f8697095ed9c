#pragma once

#include <cstddef>
#include <vector>

class VQmtWeightedMapping;

// Patch types of VQmtPatch, as taken by SetSurfaceCurveTypeU/V.
enum
{
    eQMT_PATCH_BEZIER = 0,
    eQMT_PATCH_BEZIER_QUADRIC = 1,
    eQMT_PATCH_CARDINAL = 2,
    eQMT_PATCH_BSPLINE = 3,
    eQMT_PATCH_LINEAR = 4
};

// Power-basis blending matrices: row r for control point r of a span,
// columns the coefficients of t^3, t^2, t and 1.
extern const double Bezier[16];
extern const double BezierQuadric[16];
extern const double Cardinal[16];
extern const double BSpline[16];
extern const double Linear[16];

// Tessellates a uniform patch surface (one fixed basis per direction) into a
// grid of points and normals, X points per row along U and Y rows along V,
// and can record which control points blend into every output point.
//
// The evaluator samples the blending functions once per output parameter and
// keeps the products per sample pair; every output point is a 4 x 4 weighted
// sum of control points. Control points are 4 doubles each (x, y, z, w), row
// by row: point (u, v) is entry v * countU + u. Output points and normals are
// 4 doubles each; only x, y, z are written. The source and destination arrays
// belong to the caller.
//
// Guards beyond the plain algorithm: window indices always wrap into the
// grid; a closed direction of after-step a has count / a spans; an open
// direction with fewer control points than its order, a step or after-step
// of 0, or an output above kMaxOutputPoints gives no points; the work arrays
// always hold the whole output; caps only test rows and columns that exist.
class VQMTSurfaceEvaluator
{
public:
    static const unsigned kMaxOutputPoints = 1u << 22;

    VQMTSurfaceEvaluator();
    virtual ~VQMTSurfaceEvaluator();

    virtual void EvaluateSurface(VQmtWeightedMapping* mapping);
    virtual void SetEvaluationModeU(int mode);
    virtual void SetEvaluationModeV(int mode);
    virtual void SetEvaluationStepU(unsigned step);
    virtual void SetEvaluationStepV(unsigned step);
    virtual bool GetBottomCapU();
    virtual bool GetTopCapU();
    virtual bool GetBottomCapV();
    virtual bool GetTopCapV();
    virtual void SetDestinationArray(double* points);
    virtual int GetCurvePointCountX();
    virtual int GetCurvePointCountY();
    virtual void SetDestinationNormalArray(double* normals);
    virtual void SetSurfaceTensionU(double tension);
    virtual void SetSurfaceTensionV(double tension);
    virtual void SetSourceArray(double* points, unsigned countU, unsigned countV);
    virtual void SetAuxSourceArray(int kind, double* array);
    virtual void SetBiTable();
    virtual void SetBjTable();
    virtual void SetBijTable();
    virtual void SetBdijTable();
    virtual void SetBidjTable();
    virtual void SetOtherTable();
    virtual void EvaluateSurfaceExactNormal();
    virtual void ComputeBlendingFactor(VQmtWeightedMapping* mapping);
    // For 16 entries: outIndices[i] = (pointers[i] - base) / stride, and
    // outWeights[i] = weights[i] * factors[i] (weights[i] without factors).
    virtual void ComputeBlendingCV(double* base, double** pointers, unsigned stride, double* weights, double* factors,
                                   double* outWeights, unsigned* outIndices);
    // Adds (indices[i], destination, weights[i]) for the non-zero weights.
    virtual void AddBlendingCV(VQmtWeightedMapping* mapping, double* weights, unsigned* indices, unsigned destination);

    void SetOrderU(unsigned order);
    void SetOrderV(unsigned order);
    void SetAfterStepU(unsigned afterStep);
    void SetAfterStepV(unsigned afterStep);
    void Set_U_Blending_Parameters(double const* matrix);
    void Set_V_Blending_Parameters(double const* matrix);

    // Destroys the evaluator; the argument is not used.
    void Destroy(int unused = 0);

    // Read directly by callers: 1 = closed in that direction.
    int mEvaluationModeU;
    int mEvaluationModeV;

protected:
    // Index of a window row or column, wrapped into [0, count).
    static unsigned Wrap(unsigned index, unsigned count) { return index < count ? index : index % count; }
    // Output points along one direction for a given span count.
    static unsigned PointCount(unsigned samplesPerSpan, unsigned spans, bool closed);

    unsigned PatchSpanCount(unsigned count, unsigned order, unsigned afterStep, bool closed) const;
    unsigned SamplesU() const { return mEvaluationStepU * mAfterStepU; }
    unsigned SamplesV() const { return mEvaluationStepV * mAfterStepV; }
    bool IsClosedU() const { return mEvaluationModeU == 1; }
    bool IsClosedV() const { return mEvaluationModeV == 1; }
    // Total output points, 0 when the grid is empty or too large.
    unsigned OutputPointCount();
    // True when the caller's arrays are there and the grid is not empty.
    bool ReadyToEvaluate();
    void EnsureWorkArrays(unsigned entries);
    void Set_Cap_Flag();
    // The cap flag, worked out again first when the points changed.
    bool FreshCapFlag(bool const& flag);
    void Correct_Cap_Normal();
    // Sums the window of points (stride doubles each, rows of mSourceCountU)
    // weighted by the product tables from entry: the first three coordinates
    // into S, and their u and v derivatives into Su and Sv.
    void SumPatch(size_t entry, double const* points, unsigned stride, unsigned const* rows, unsigned const* cols,
                  bool firstU, bool firstV, double* S, double* Su, double* Sv) const;
    // Stores output point q: position P, normal Dv x Du, and the derivatives.
    void StoreSample(size_t q, double const* P, double const* Du, double const* Dv);
    static void BuildDerivative(double* D, double const* A);
    static void SampleBasis(std::vector<double>& values, std::vector<double>& derivatives, double const* A,
                            double const* D, unsigned samples);

    unsigned mOrderU;
    unsigned mOrderV;
    unsigned mEvaluationStepU;
    unsigned mEvaluationStepV;
    unsigned mAfterStepU;
    unsigned mAfterStepV;
    int mCurvePointCountX;
    int mCurvePointCountY;
    double* mDestinationArray;
    double* mDestinationNormalArray;
    double mSurfaceTensionU;
    double mSurfaceTensionV;
    unsigned mSourceCountU;
    unsigned mSourceCountV;
    double* mSourceArray;
    std::vector<double> mDuWork;
    std::vector<double> mDvWork;
    int mTablesStale;
    int mCapsStale;
    bool mBottomCapU;
    bool mTopCapU;
    bool mBottomCapV;
    bool mTopCapV;
    double mBlendingU[16];
    double mBlendingV[16];
    double mDerivativeU[12];
    double mDerivativeV[12];
    int mLengthU;
    int mLengthV;
    int mLengthProduct;
    std::vector<double> mTableU;
    std::vector<double> mTableV;
    std::vector<double> mDerivativeTableU;
    std::vector<double> mDerivativeTableV;
    std::vector<double> mProductTable;
    std::vector<double> mProductTableDu;
    std::vector<double> mProductTableDv;
    // Settings the tables were last built for: a change rebuilds them.
    unsigned mTableCountU;
    unsigned mTableCountV;
    int mTableModeU;
    int mTableModeV;
    unsigned mTableOrderU;
    unsigned mTableOrderV;

    bool TablesMatchSettings() const;
};

VQMTSurfaceEvaluator* VQMTSurfaceEvaluatorCreate();
VQMTSurfaceEvaluator* QMTCreateGeneralUniformSurface(int typeU, int typeV);
// Basis, order and after-step of a patch type, then SetEvaluationStepU(4).
// Any other type changes nothing.
void SetSurfaceCurveTypeU(VQMTSurfaceEvaluator* evaluator, int type);
void SetSurfaceCurveTypeV(VQMTSurfaceEvaluator* evaluator, int type);
