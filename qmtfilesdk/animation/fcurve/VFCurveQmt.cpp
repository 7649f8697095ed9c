// The curve record over the scene file's field stream.
#include "animation/fcurve/VFCurve.h"

#include "animation/fcurve/VFCurveRecord.h"
#include "vqmtio/fieldstream/VQmt.h"

bool VFCurve::QmtStore(VQmt* file, bool onlyDefaults, bool writeColor, bool version5Keys)
{
    // The record is written by key index, and the reader drops a key that does not come later than
    // the last one kept, so pending keys must be sorted in before the first is written.
    SortPendingKeys();
    return VFCurveRecord<VQmt>::Store(*this, file, onlyDefaults, writeColor, version5Keys);
}

bool VFCurve::QmtRetrieve(VQmt* file, bool onlyDefaults, bool readColor)
{
    return VFCurveRecord<VQmt>::Retrieve(*this, file, onlyDefaults, readColor);
}

// For callers that have already begun the "Default" field; QmtRetrieve begins it itself.
bool VFCurve::QmtInternalRetrieve(VQmt* file, bool onlyDefaults, bool readColor)
{
    return VFCurveRecord<VQmt>::InternalRetrieve(*this, file, onlyDefaults, readColor);
}

VFCurve* VFCurveCreate(VQmt* file, VFCurve* curve, bool onlyDefaults, bool readColor)
{
    return VFCurveRecord<VQmt>::Create(file, curve, onlyDefaults, readColor);
}

VFCurve* VFCurveCreate(VQmt* file, bool onlyDefaults, bool readColor)
{
    return VFCurveRecord<VQmt>::Create(file, nullptr, onlyDefaults, readColor);
}
