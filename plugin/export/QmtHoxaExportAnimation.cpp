// The exporter's bake engine and constraint exporter: their lifetime and the
// calls through which the driver and the attribute passes reach them.

#include "export/QmtHoxaExport.h"

#include "core/QmtHoxaNode.h"
#include "export/animation/QmtHoxaExportBake.h"
#include "export/animation/QmtHoxaExportConstraints.h"
#include "scene/graph/VQmtScene.h"

// Builds and frees two helpers on request and forwards calls to them, so callers need no test of
// their own: without the helper a call does nothing or returns 0. The constraint exporter is
// constructed from the bake engine, so CreateBakeEngine has to come before CreateConstraintExport.
// Calling either create method again keeps the helper that exists.
void QmtHoxaExport::CreateBakeEngine()
{
    if (mBake == nullptr)
        mBake = new QmtHoxaExportBake(mCameraInfoByPath, mSdkManager);
}

void QmtHoxaExport::DestroyBakeEngine()
{
    delete mBake;
    // Cleared so that later calls take the null branch and a new CreateBakeEngine can build a
    // fresh engine.
    mBake = nullptr;
}

void QmtHoxaExport::BakeAnimationBegin()
{
    // The root node is passed by reference, so without one the bake does not begin.
    if (mBake != nullptr && mRootNode != nullptr)
        mBake->BakeAnimationBegin(*mRootNode);
}

void QmtHoxaExport::BakeAnimationSample(int start, int stop, int step)
{
    if (mBake != nullptr)
        mBake->BakeAnimationSample(start, stop, step);
}

void QmtHoxaExport::BakeAnimationEnd()
{
    if (mBake != nullptr)
        mBake->BakeAnimationEnd();
}

int QmtHoxaExport::BakeSampleCount()
{
    return mBake != nullptr ? mBake->GetSampleCount() : 0;
}

void QmtHoxaExport::BakeClear()
{
    if (mBake != nullptr)
        mBake->Clear();
}

int QmtHoxaExport::FillInScaledFCurve(HPlug& plug, VFCurve& curve, double scale)
{
    // The result 0 also stands for a missing engine; ExportCameraCurves reads it as no curve
    // filled.
    return mBake != nullptr ? mBake->FillInScaledFCurve(plug, curve, scale) : 0;
}

int QmtHoxaExport::FillInFCurve(HPlug& plug, VFCurve& curve)
{
    return FillInScaledFCurve(plug, curve, 1.0);
}

int QmtHoxaExport::ApplyTransformAnimation(const HFnTransform& transform, eHoxaPlugId id, QmtHoxaNode& node,
                                           const char* channel, const char* axis, double factor,
                                           QmtHoxaExportBake::RotationInterpolations* rotations)
{
    return mBake != nullptr ? mBake->ApplyTransformAnimation(transform, id, node, channel, axis, factor, rotations)
                            : 0;
}

void QmtHoxaExport::CreateConstraintExport()
{
    // All four are dereferenced or passed as members here. If one is missing nothing is built, and
    // the constraint calls below then do nothing.
    if (mConstraints == nullptr && mBake != nullptr && mScene != nullptr && mSdkManager != nullptr)
        mConstraints = new QmtHoxaExportConstraints(mExportList, *mSdkManager, *mScene, *mBake);
}

void QmtHoxaExport::DestroyConstraintExport()
{
    delete mConstraints;
    mConstraints = nullptr;
}

void QmtHoxaExport::CheckForBakedConstraints()
{
    if (mConstraints != nullptr)
        mConstraints->CheckForBakedConstraints();
}

void QmtHoxaExport::ExportConstraints()
{
    if (mConstraints != nullptr)
        mConstraints->ExportConstraints();
}
