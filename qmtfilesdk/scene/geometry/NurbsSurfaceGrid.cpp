#include "scene/geometry/NurbsSurfaceGrid.h"

#include "scene/geometry/NurbsArrays.h"

int NurbsSurfaceGrid::Direction::KnotCount() const
{
    return NurbsKnotCount(count, order, form == kPeriodic, form == kClosed);
}

int NurbsSurfaceGrid::Direction::SpanCount() const
{
    return NurbsSpanCount(count, order, form == kPeriodic, form == kClosed);
}

NurbsSurfaceGrid::~NurbsSurfaceGrid()
{
    FreeKnots();
}

void NurbsSurfaceGrid::Allocate(int uCount, int uForm, int vCount, int vForm)
{
    LimitNurbsGrid(uCount, vCount);
    mU.count = uCount;
    mV.count = vCount;
    mU.form = uForm;
    mV.form = vForm;
    FreeKnots();
    for (Direction* direction : {&mU, &mV}) {
        direction->knots = AllocateNurbsItems(direction->KnotCount(), 0.0);
        direction->knotsAllocated = direction->knots != nullptr ? direction->KnotCount() : 0;
    }
}

void NurbsSurfaceGrid::FreeKnots()
{
    for (Direction* direction : {&mU, &mV}) {
        delete[] direction->knots;
        direction->knots = nullptr;
        direction->knotsAllocated = 0;
    }
}

void NurbsSurfaceGrid::Reset()
{
    FreeKnots();
    mU = Direction();
    mV = Direction();
    mSurfaceMode = VQmtGeometry::eHIGH;
    mApplyFlipUV = false;
    mApplyFlipLinks = false;
}

void NurbsSurfaceGrid::CopySettings(const NurbsSurfaceGrid& source)
{
    mApplyFlipUV = source.mApplyFlipUV;
    mApplyFlipLinks = source.mApplyFlipLinks;
    mSurfaceMode = source.mSurfaceMode;
    mU.order = source.mU.order;
    mV.order = source.mV.order;
    mU.step = source.mU.step;
    mV.step = source.mV.step;
}

void NurbsSurfaceGrid::CopyKnots(const NurbsSurfaceGrid& source)
{
    CopyNurbsItems(mU.knots, mU.knotsAllocated, source.mU.knots, source.mU.knotsAllocated);
    CopyNurbsItems(mV.knots, mV.knotsAllocated, source.mV.knots, source.mV.knotsAllocated);
}
