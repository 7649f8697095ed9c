#pragma once

#include <cstddef>
#include <vector>

#include "base/surface/VQMTSurfaceEvaluator.h"

// Tessellates a rational B-spline surface of order up to 4 per direction,
// with knot vectors and per-control-point weights, into the same output
// grid as the patch evaluator. The basis functions come from the Cox-de Boor
// recursion, sampled once per output parameter; the product tables hold one
// entry per output point.
//
// Auxiliary arrays (SetAuxSourceArray): 0 weights (one per control point),
// 1 U knots, 2 V knots, 3 and 4 kept but unused, 5 homogeneous work array (3
// doubles per control point; an internal buffer is used when none is given).
// A missing knot vector gives no spans; missing weights count as 1. Orders
// outside 1..4 give no points.
class VQMTNURBSurfaceEvaluator : public VQMTSurfaceEvaluator
{
public:
    VQMTNURBSurfaceEvaluator();
    ~VQMTNURBSurfaceEvaluator() override;

    int GetCurvePointCountX() override;
    int GetCurvePointCountY() override;
    void SetAuxSourceArray(int kind, double* array) override;
    void SetBiTable() override;
    void SetBjTable() override;
    void SetBijTable() override;
    void SetBdijTable() override;
    void SetBidjTable() override;
    void SetOtherTable() override;
    void EvaluateSurfaceExactNormal() override;
    void ComputeBlendingFactor(VQmtWeightedMapping* mapping) override;

private:
    // Knot intervals longer than 1e-8 that carry output, for one direction.
    static unsigned CountSpans(double const* knots, unsigned order, unsigned count, bool closed);
    static void SampleDirection(double const* knots, unsigned order, unsigned count, unsigned step, bool closed,
                                std::vector<double>& values, std::vector<double>& derivatives,
                                std::vector<int>& offsets, int& spanCount);
    bool TablesConsistent();
    double* HomogeneousArray();
    double WeightAt(size_t index) const { return mWeights != nullptr ? mWeights[index] : 1.0; }
    template <typename Visitor>
    void Walk(Visitor visit);

    double* mWeights;
    double* mHomogeneous;
    std::vector<double> mRationalTable;
    double* mAux3;
    double* mAux4;
    double* mKnotsU;
    double* mKnotsV;
    int mSpanCountU;
    int mSpanCountV;
    int mProductEntryCount;
    // Advance of each span's first control point (column or row) from the
    // previous span's.
    std::vector<int> mSpanOffsetsU;
    std::vector<int> mSpanOffsetsV;
    std::vector<double> mOwnHomogeneous;
};

VQMTNURBSurfaceEvaluator* VQMTNURBSurfaceEvaluatorCreate(unsigned orderU, unsigned orderV);

// B-spline basis N(i, n)(t) of order n, and its derivative.
double Compute_Bik(double t, int i, int n, double const* knots);
double Compute_dBik(double t, int i, int n, double const* knots);
// Intervals knots[m] - knots[m - 1] > 1e-8 for m = order .. knotCount - order.
int Find_Number_Of_Span(double const* knots, unsigned knotCount, unsigned order);
