#pragma once

#include "scene/geometry/VQmtGeometry.h"

// What the two NURBS surface classes (VQmtNurb, VQmtNurbsSurface) hold
// alike: in each direction an order, a control point count, a display step,
// a form and a knot vector (with what it really holds, which bounds every
// copy), plus the display mode and the two flip flags that the geometry
// converter's flip reads. Forms are numbered as both classes number them:
// 0 periodic, 1 closed, 2 open.
class NurbsSurfaceGrid
{
public:
    static constexpr int kPeriodic = 0;
    static constexpr int kClosed = 1;
    static constexpr int kOpen = 2;

    struct Direction
    {
        unsigned int order = 0;
        int count = 0;
        int step = 0;
        int form = kOpen;
        double* knots = nullptr;
        int knotsAllocated = 0;

        // Order o and count n: n + 2o - 1 periodic, n + o + 1 closed, n + o
        // for any other form.
        int KnotCount() const;
        // n periodic, n - o + 2 closed and n - o + 1 for any other form.
        int SpanCount() const;
    };

    NurbsSurfaceGrid() = default;
    ~NurbsSurfaceGrid();
    NurbsSurfaceGrid(const NurbsSurfaceGrid&) = delete;
    NurbsSurfaceGrid& operator=(const NurbsSurfaceGrid&) = delete;

    // The counts and forms, and new zero knot vectors of the knot counts
    // (none for a count that is not positive). Counts that describe no
    // surface (negative, or a product beyond an int) become 0.
    void Allocate(int uCount, int uForm, int vCount, int vForm);
    void FreeKnots();
    // Frees the knots and puts every member back to its default.
    void Reset();
    // The display mode, flip flags, orders and steps of source; then, once
    // Allocate made the knot vectors, CopyKnots copies the knots both hold.
    void CopySettings(const NurbsSurfaceGrid& source);
    void CopyKnots(const NurbsSurfaceGrid& source);

    Direction mU;
    Direction mV;
    VQmtGeometry::ESurfaceMode mSurfaceMode = VQmtGeometry::eHIGH;
    bool mApplyFlipUV = false;
    bool mApplyFlipLinks = false;
};
