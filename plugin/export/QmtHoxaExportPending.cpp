// Exporter steps whose full bodies live elsewhere: each answers as if there
// were nothing to export, until its own source takes it over.

#include "export/QmtHoxaExport.h"


// Animation and constraints

void QmtHoxaExport::CreateBakeEngine() {}

void QmtHoxaExport::DestroyBakeEngine() {}

void QmtHoxaExport::CreateConstraintExport() {}

void QmtHoxaExport::DestroyConstraintExport() {}

void QmtHoxaExport::BakeAnimationBegin() {}

void QmtHoxaExport::BakeAnimationSample(int, int, int) {}

void QmtHoxaExport::BakeAnimationEnd() {}

int QmtHoxaExport::BakeSampleCount()
{
    return 0;
}

void QmtHoxaExport::BakeClear() {}

void QmtHoxaExport::CheckForBakedConstraints() {}

void QmtHoxaExport::ExportConstraints() {}

int QmtHoxaExport::FillInScaledFCurve(HPlug&, VFCurve&, double)
{
    return 0;
}

int QmtHoxaExport::FillInFCurve(HPlug&, VFCurve&)
{
    return 0;
}

int QmtHoxaExport::ApplyTransformAnimation(const HFnTransform&, eHoxaPlugId, QmtHoxaNode&, const char*, const char*,
                                           double)
{
    return 0;
}
