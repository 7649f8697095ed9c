/*
 * Finds the blend shape upstream and zeroes its envelope through mChange; the destructor's undo
 * takes back what the constructor did.
 */
#include "export/QmtHoxaEnvelopeHold.h"

#include "api/HFn.h"
#include "api/HFnBlendShapeDeformer.h"
#include "api/HPlug.h"
#include "api/HString.h"
#include "convert/QmtHoxaUtility.h"

QmtHoxaEnvelopeHold::QmtHoxaEnvelopeHold(const HObject& shape)
{
    HObject deformer;
    if (shape.isNull() || !QmtHoxaUtility::GetDependencyOfThisType(shape, HFn::kBlendShape, deformer, 1, HFn::kInvalid))
        return;
    HStatus status;
    HFnBlendShapeDeformer blendShape(deformer, &status);
    if (!status)
        return;
    // Set before the envelope is looked up, so Found() is true even if the envelope could not be
    // changed.
    mFound = true;
    const HPlug envelope = blendShape.findPlug(HString("envelope"), &status);
    if (status && mChange.newPlugValueDouble(envelope, 0.0))
        mChange.doIt();
}

QmtHoxaEnvelopeHold::~QmtHoxaEnvelopeHold()
{
    mChange.undoIt();
}
