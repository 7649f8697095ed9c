#pragma once

#include "base/time/VTime.h"
#include "scene/processing/VQmtNodeFinder.h"

class VFCurve;
class VFCurveNode;

// Finds the nodes whose scaling troubles their children or a skeleton: a
// skeleton node scaled away from 1 ("bone scale"), a node scaled negatively,
// and a node with children scaled differently along its axes. The "Lcl
// Scaling" of each node is checked twice: at the values of the take
// "Default" (static) and over the keyed range of the node's current take,
// sampled every sampling period (animated). Each flagged node goes into the
// array of its finding; a node can be in one static and one animated array.
class VQmtNodeFinderBadScale : public VQmtNodeFinder
{
public:
    // Check results.
    enum
    {
        eNothing = 0,
        eBoneScale = 1,
        eNegativeScale = 2,
        eNonUniformScale = 3,
    };

    static constexpr double sDefaultScaleFactor = 1.0;

    VQmtNodeFinderBadScale();
    ~VQmtNodeFinderBadScale() override;

    bool GetCheckBoneScale() const { return mCheckBoneScale; }
    void SetCheckBoneScale(bool on) { mCheckBoneScale = on; }
    bool GetCheckNegativeScale() const { return mCheckNegativeScale; }
    void SetCheckNegativeScale(bool on) { mCheckNegativeScale = on; }
    bool GetCheckNonUniformScale() const { return mCheckNonUniformScale; }
    void SetCheckNonUniformScale(bool on) { mCheckNonUniformScale = on; }
    // The tolerance of every comparison.
    double GetEpsilon() const { return mEpsilon; }
    void SetEpsilon(double epsilon) { mEpsilon = epsilon; }

    VArrayTemplate<VQmtNode*>& BoneScaleStaticNodeArray() { return mBoneScaleStatic; }
    VArrayTemplate<VQmtNode*>& BoneScaleAnimatedNodeArray() { return mBoneScaleAnimated; }
    VArrayTemplate<VQmtNode*>& NegativeScaleStaticNodeArray() { return mNegativeScaleStatic; }
    VArrayTemplate<VQmtNode*>& NegativeScaleAnimatedNodeArray() { return mNegativeScaleAnimated; }
    VArrayTemplate<VQmtNode*>& NonUniformScaleStaticNodeArray() { return mNonUniformScaleStatic; }
    VArrayTemplate<VQmtNode*>& NonUniformScaleAnimatedNodeArray() { return mNonUniformScaleAnimated; }

    void Reset() override;

    // Checks the curves of the curve node and files the node by the answer.
    bool CheckVFCurveNode(VQmtNode& node, VFCurveNode& curveNode, VArrayTemplate<VQmtNode*>& boneScaleNodes,
                          VArrayTemplate<VQmtNode*>& negativeScaleNodes,
                          VArrayTemplate<VQmtNode*>& nonUniformScaleNodes);
    // The curves of the channels "X", "Y" and "Z"; null where one is missing.
    void GetCurve(VFCurveNode& curveNode, VFCurve** curves);
    // The check on three curves (missing ones are skipped): the static
    // values first, then samples over the keyed range.
    int CheckCurve(VFCurve** curves);
    // The static value test on values; eNothing for no values.
    int CheckValue(double* values, int count);

protected:
    bool CheckNode(VQmtNode& node) override;

private:
    // The tests of one value against the reference, in order: bone scale,
    // negative scale, non-uniform scale; the first finding.
    int TestValue(double value, double reference) const;

    VTime mSamplingPeriod;
    bool mCheckBoneScale;
    VArrayTemplate<VQmtNode*> mBoneScaleStatic;
    VArrayTemplate<VQmtNode*> mBoneScaleAnimated;
    bool mCheckNegativeScale;
    VArrayTemplate<VQmtNode*> mNegativeScaleStatic;
    VArrayTemplate<VQmtNode*> mNegativeScaleAnimated;
    bool mCheckNonUniformScale;
    VArrayTemplate<VQmtNode*> mNonUniformScaleStatic;
    VArrayTemplate<VQmtNode*> mNonUniformScaleAnimated;
    double mEpsilon;
};
