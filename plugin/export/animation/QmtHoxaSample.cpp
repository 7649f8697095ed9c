/*
 * Records one plug as a curve of raw keys and hands out scaled, optionally reduced copies of it.
 * SamplingStart, an AddSampleAt for each frame and SamplingEnd must run in that order, since the
 * keys are added inside one modification batch. The caller moves the host's time, as AddSampleAt
 * reads whatever is current.
 */
#include "export/animation/QmtHoxaSample.h"

#include "animation/filters/VFCurveFilterConstantKeyReducer.h"
#include "api/HDagPath.h"
#include "api/HFnDagNode.h"
#include "export/animation/QmtHoxaTimeConverter.h"

QmtHoxaSample::QmtHoxaSample(const HPlug& plug, bool reduce) : mPlug(plug), mReduce(reduce), mMatchKey(MatchKey(plug))
{
}

std::string QmtHoxaSample::MatchKey(const HPlug& plug)
{
    std::string key;
    HStatus status;
    const HObject node = plug.node(&status);
    if (status && node.hasFn(HFn::kDagNode)) {
        HFnDagNode dagNode(node, &status);
        HDagPath path;
        if (status && dagNode.getPath(path))
            key = path.fullPathName().asChar();
    }
    key += '.';
    key += plug.name().asChar();
    return key;
}

void QmtHoxaSample::SamplingStart(int count)
{
    mCurve.ResizeKeyBuffer(count);
    mCurve.KeyModifyBegin();
}

bool QmtHoxaSample::AddSampleAt(int frame)
{
    double value = 0.0;
    if (!mPlug.getValue(value))
        return false;
    VTime time;
    QmtHoxaTimeConverter::theOne()->ConvertTime(frame, time);
    const int index = mCurve.KeyAdd(time);
    if (index < 0)
        return false;
    mCurve.KeySetValue(index, static_cast<float>(value));
    return true;
}

void QmtHoxaSample::SamplingEnd()
{
    mCurve.KeyModifyEnd();
}

bool QmtHoxaSample::MatchesPlug(const HPlug& other) const
{
    return MatchKey(other) == mMatchKey;
}

bool QmtHoxaSample::ApplyToCurve(VFCurve& curve, double scale)
{
    // Scaling and reduction work on the copy, so another call with a different scale starts again
    // from the raw keys.
    curve.CopyFrom(mCurve, true);
    if (scale != 1.0)
        curve.KeyScaleValue(false, static_cast<float>(scale)); // the default value too
    if (mReduce) {
        VFCurveFilterConstantKeyReducer reducer;
        reducer.SetKeepFirstAndLastKeys(true);
        reducer.Apply(curve);
    }
    // False when no frame could be sampled.
    return curve.KeyGetCount() > 0;
}
