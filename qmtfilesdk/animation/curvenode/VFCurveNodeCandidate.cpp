#include "animation/curvenode/VFCurveNode.h"

#include "animation/curvenode/VFCurveNodeCandidateState.h"
#include "animation/curvenode/VFCurveNodeRotation.h"
#include "animation/fcurve/VFCurve.h"
#include "base/math/VPLRotationOrder.h"
#include "base/math/VgeMatrix16.h"
#include "base/math/VgeQuaternion.h"

#include <cmath>
#include <set>
#include <vector>

using namespace VFCurveNodeRotation;

namespace {
const int64_t kNoTime = VTime::kPlusInfinity;

std::vector<double> Buffer(const VFCurveNode* node)
{
    int size = 4;
    const int counts[] = {node->GetChannelCount(), node->GetCurveCount(), node->GetEvaluateValueCount()};
    for (int count : counts)
        if (count > size)
            size = count;
    return std::vector<double>(static_cast<size_t>(size), 0.0);
}

VTime CandidateWarp(VFCurveNode* warp, VTime time)
{
    if (warp == nullptr)
        return time;
    std::vector<double> values = Buffer(warp);
    int hint = 0;
    warp->GeneralEvaluate(values.data(), time, &hint, true);
    VTime warped;
    warped.SetSecondDouble(values[0]);
    return warped;
}

// The quaternion channels X, Y, Z, W of a node read through a getter;
// missing channels take the identity's components.
template <class Getter>
void ReadQuaternion(const VFCurveNode* node, double* q, Getter get)
{
    const double identity[4] = {0.0, 0.0, 0.0, 1.0};
    for (int i = 0; i < 4; ++i) {
        const VFCurveNode* channel = node->Get(i);
        q[i] = channel != nullptr && channel->FCurveGet() != nullptr ? get(channel->FCurveGet()) : identity[i];
    }
}
} // namespace

// ---- Total candidate ----------------------------------------------------------------------

double* VFCurveNode::CandidateSet(VTime time, double* values, int layerId, int)
{
    if (mLayerID != 0)
        return values;
    layerId = GetCorrectLayerID(layerId);
    time = CandidateWarp(TimeWarpGet(), time);

    // Channels without a key on any layer take the value as their default.
    std::vector<bool> noKeys(static_cast<size_t>(GetCount() > 0 ? GetCount() : 1), false);
    bool any = false;
    if (GetCount() > 0) {
        for (int i = 0; i < GetCount(); ++i) {
            noKeys[static_cast<size_t>(i)] = Get(i)->KeyGetCount(false) + KeyGetCountOnChild(i) == 0;
            any = any || noKeys[static_cast<size_t>(i)];
        }
    } else if (mParent == nullptr && mFCurve != nullptr)
        any = noKeys[0] = KeyGetCount(true) == 0;

    const int own = mFCurve != nullptr && GetCount() > 0 ? 1 : 0;
    if (any) {
        std::vector<double> total = Buffer(this);
        if (mLayerType == VFCL_QUAT)
            EulerXYZToQuaternion(total.data(), values);
        else
            for (int i = 0; i < GetChannelCount(); ++i)
                total[static_cast<size_t>(i)] = values[own + i];
        std::vector<double> solved = Buffer(this);
        int hint = 0;
        ComputeCandidateForLayer(solved.data(), total.data(), time, layerId, &hint);
        if (VFCurveNode* layer = GetCorrectLayer(layerId, true)) {
            if (GetCount() == 0 && layer->mFCurve != nullptr) {
                layer->mFCurve->SetValue(static_cast<float>(solved[0]));
                layer->mFCurve->CandidateClear();
            }
            for (int i = 0; i < GetCount() && i < layer->GetCount(); ++i) {
                VFCurveNode* channel = layer->Get(i);
                if (!noKeys[static_cast<size_t>(i)] || channel->mFCurve == nullptr)
                    continue;
                channel->mFCurve->SetValue(static_cast<float>(solved[static_cast<size_t>(i)]));
                channel->mFCurve->CandidateClear();
            }
        }
    }

    CandidateWrite().mSpecificMethod = 2;
    CandidateWrite().mTotalMethod = 2;
    CandidateWrite().mTotalTime = time;

    double* cursor = values;
    if (mFCurve != nullptr)
        CandidateWrite().mTotalValue[0] = *cursor++;
    if (mLayerType != VFCL_QUAT) {
        for (int i = 0; i < GetCount(); ++i) {
            VFCurveNode* child = Get(i);
            if (i < 4)
                CandidateWrite().mTotalValue[i] = child->GetCurveCount() > 0 ? *cursor : 0.0;
            cursor = child->CandidateSet(time, cursor, 0, i);
        }
        return cursor;
    }

    // A quaternion channel takes Euler XYZ angles and gives its channels the
    // components of their quaternion; it keeps the angles as its total.
    double q[4];
    EulerXYZToQuaternion(q, cursor);
    for (int i = 0; i < 4 && i < GetCount(); ++i)
        Get(i)->CandidateSet(time, &q[i], 0, i);
    for (int i = 0; i < 3; ++i)
        CandidateWrite().mTotalValue[i] = cursor[i];
    return cursor + 3;
}

double* VFCurveNode::CandidateGet(double* values, int)
{
    if (CandidateRead().mTotalMethod != 2)
        return values;
    if (mFCurve != nullptr)
        *values++ = CandidateRead().mTotalValue[0];
    const int count = mLayerType == VFCL_QUAT ? 3 : GetCount();
    for (int i = 0; i < count; ++i)
        *values++ = i < 4 ? CandidateRead().mTotalValue[i] : 0.0;
    return values;
}

void VFCurveNode::CandidateGetTotalCandidate(double* values, VTime& time)
{
    for (int i = 0; i < 4; ++i)
        values[i] = CandidateRead().mTotalValue[i];
    time = CandidateRead().mTotalTime;
}

void VFCurveNode::CollectCurveCandidates(double*& values, VTime& time)
{
    if (mFCurve != nullptr) {
        *values++ = mFCurve->CandidateGet();
        time = mFCurve->CandidateGetTime();
    }
    for (int i = 0; i < GetCount(); ++i)
        Get(i)->CollectCurveCandidates(values, time);
}

double* VFCurveNode::CandidateGetWithTime(double* values, VTime& time)
{
    CollectCurveCandidates(values, time);
    return values;
}

// ---- Solving for one layer ----------------------------------------------------------------

double* VFCurveNode::ComputeCandidateForLayer(double* layerValues, double* totalValues, VTime time, int layerId,
                                              int* lastIndex)
{
    layerId = GetCorrectLayerID(layerId);
    const int n = GetChannelCount();
    std::vector<double> accumulator = Buffer(this);
    GetZeroValues(accumulator.data());

    switch (mLayerType) {
    case VFCL_NONE:
    case VFCL_ADD:
        EvaluateCurvesExceptLayerRecursiveAdd(accumulator.data(), time, layerId, lastIndex);
        for (int i = 0; i < n; ++i)
            layerValues[i] = totalValues[i] - accumulator[static_cast<size_t>(i)];
        return layerValues + n;

    case VFCL_MULT:
    {
        EvaluateCurvesExceptLayerRecursiveMult(accumulator.data(), time, layerId, lastIndex);
        std::vector<double> current;
        for (int i = 0; i < n; ++i) {
            const double other = accumulator[static_cast<size_t>(i)];
            const double value = totalValues[i] / other;
            if (other != 0.0 && std::isfinite(value)) {
                layerValues[i] = value;
                continue;
            }
            // The other layers multiply to nothing: any value of this layer
            // gives the same total, so the layer keeps its current value.
            if (current.empty()) {
                current = Buffer(this);
                std::vector<double> layer = Buffer(this);
                const double* end = EvaluateSpecificLayer(layer.data(), time, layerId, lastIndex);
                const int offset = mFCurve != nullptr && GetCount() > 0 ? 1 : 0;
                const int written = static_cast<int>(end - layer.data());
                for (int k = 0; k < n; ++k)
                    current[static_cast<size_t>(k)] =
                        k + offset < written ? layer[static_cast<size_t>(k + offset)] : 1.0;
            }
            layerValues[i] = current[static_cast<size_t>(i)];
        }
        return layerValues + n;
    }

    case VFCL_EULER_XYZ:
    {
        const VPLRotationOrder order(mRotationOrder);
        VgeMatrix16 total, above, below, aboveT, belowT;
        order.V2M(total.Data(), totalValues);
        EvaluateCurvesAfterLayerRecursiveEulerXYZ(above, time, layerId, lastIndex);
        EvaluateCurvesBeforeLayerRecursiveEulerXYZ(below, time, layerId, lastIndex);
        MatrixTranspose(aboveT.Data(), above.Data());
        MatrixTranspose(belowT.Data(), below.Data());
        MatrixMultiply(total.Data(), aboveT.Data(), total.Data());
        MatrixMultiply(total.Data(), total.Data(), belowT.Data());
        order.M2V(layerValues, total.Data());
        return layerValues + 3;
    }

    case VFCL_QUAT:
    {
        double T[4] = {totalValues[0], totalValues[1], totalValues[2], totalValues[3]};
        double own[4];
        ReadQuaternion(this, own, [time](VFCurve* curve) { return static_cast<double>(curve->Evaluate(time)); });
        if (Dot(T, own) < 0)
            for (double& c : T)
                c = -c;
        VgeQuaternion below(0, 0, 0, 1), above(0, 0, 0, 1);
        EvaluateCurvesBeforeLayerRecursiveQuat(below, time, layerId, lastIndex);
        EvaluateCurvesAfterLayerRecursiveQuat(above, time, layerId, lastIndex);
        const double belowConj[4] = {-below[0], -below[1], -below[2], below[3]};
        const double aboveConj[4] = {-above[0], -above[1], -above[2], above[3]};
        double result[4];
        Multiply(result, belowConj, T);
        Multiply(result, result, aboveConj);
        for (int i = 0; i < 4; ++i)
            layerValues[i] = result[i];
        return layerValues + 4;
    }

    default:
        for (int i = 0; i < n; ++i)
            layerValues[i] = totalValues[i];
        return layerValues + n;
    }
}

// ---- Candidates on one layer --------------------------------------------------------------

double* VFCurveNode::CandidateSetSpecificLayer(VTime time, double* values, int layerId)
{
    layerId = GetCorrectLayerID(layerId);
    time = CandidateWarp(TimeWarpGet(), time);
    if (mExtra != nullptr) {
        mExtra->mCandidate.mSpecificMethod = 1;
        mExtra->mCandidate.mTotalMethod = 1;
    }

    if (mLayerID == layerId) {
        if (mFCurve != nullptr) {
            mFCurve->CandidateSet(time, *values);
            if (mFCurve->KeyGetCount() == 0)
                mFCurve->SetValue(static_cast<float>(*values));
            ++values;
        }
        for (int i = 0; i < GetCount(); ++i)
            values = Get(i)->CandidateSetSpecificLayer(time, values, layerId);
        return values;
    }

    VFCurveNode* target = nullptr;
    if (mLayerID < layerId) {
        if (mLayer != nullptr && mLayer->mLayerID > layerId) {
            VFCurveNode* following = mLayer;
            target = LayerCreate(layerId, false);
            if (target != nullptr)
                target->mLayer = following;
            else
                mLayer = following;
        } else if (mLayer != nullptr)
            target = mLayer;
        else
            target = LayerCreate(layerId, true);
    }
    if (target == nullptr)
        return values + GetCurveCount();
    return target->CandidateSetSpecificLayer(time, values, layerId);
}

void VFCurveNode::FromTotalCandidateToSpecificCandidate(int layerId)
{
    if (mLayerID != 0 || CandidateRead().mTotalMethod != 2 || CandidateRead().mSpecificMethod != 2)
        return;
    layerId = GetCorrectLayerID(layerId);
    std::vector<double> total = Buffer(this);
    if (mLayerType == VFCL_QUAT)
        EulerXYZToQuaternion(total.data(), CandidateRead().mTotalValue);
    else
        for (int i = 0; i < 4; ++i)
            total[static_cast<size_t>(i)] = CandidateRead().mTotalValue[i];
    std::vector<double> solved = Buffer(this);
    int hint = 0;
    ComputeCandidateForLayer(solved.data(), total.data(), CandidateRead().mTotalTime, layerId, &hint);
    CandidateSetSpecificLayer(CandidateRead().mTotalTime, solved.data(), layerId);
    CandidateWrite().mSpecificMethod = 3;
    CandidateWrite().mTotalMethod = 2;
}

double* VFCurveNode::CandidateGetSpecificLayer(double* values, VTime& time, int layerId)
{
    layerId = GetCorrectLayerID(layerId);
    VFCurveNode* node = this;
    for (;;) {
        if (node->CandidateRead().mSpecificMethod != 2) {
            if (node->mLayerID == layerId)
                return node->CandidateGetWithTime(values, time);
        } else if (node->mLayerID == layerId) {
            node->FromTotalCandidateToSpecificCandidate(layerId);
            return node->CandidateGetWithTime(values, time);
        } else if (node->mLayer == nullptr) {
            time = node->CandidateRead().mTotalTime;
            std::vector<double> total = Buffer(node);
            if (node->mLayerType == VFCL_QUAT)
                EulerXYZToQuaternion(total.data(), node->CandidateRead().mTotalValue);
            else
                for (int i = 0; i < 4; ++i)
                    total[static_cast<size_t>(i)] = node->CandidateRead().mTotalValue[i];
            return node->ComputeCandidateForLayer(values, total.data(), time, layerId, nullptr);
        }
        VFCurveNode* next = node->mLayer;
        if (next != nullptr && next->mLayerID <= layerId) {
            node = next;
            continue;
        }
        GetZeroValues(values);
        return nullptr;
    }
}

// ---- Keying -------------------------------------------------------------------------------

bool VFCurveNode::CandidateKey(int* lastIndex, int layerId, bool* keyFlags, bool keyNeutral, int interpolation,
                               int tangentMode, int continuity, bool overwrite, VTime time, double tolerance)
{
    layerId = GetCorrectLayerID(layerId);
    const int n = GetChannelCount();
    std::vector<double> candidate = Buffer(this);
    GetZeroValues(candidate.data());
    std::vector<double> total = Buffer(this);

    VTime totalTime(kNoTime);
    if (CandidateRead().mTotalMethod == 2) {
        totalTime = CandidateRead().mTotalTime;
        if (CandidateRead().mSpecificMethod == 1) {
            double* cursor = total.data();
            if (mFCurve != nullptr)
                *cursor++ = mFCurve->CandidateGet();
            if (mLayerType == VFCL_QUAT) {
                double q[4];
                ReadQuaternion(this, q, [](VFCurve* curve) { return curve->CandidateGet(); });
                QuaternionToEuler(cursor, q);
            } else
                for (int i = 0; i < GetCount(); ++i)
                    *cursor++ = Get(i)->mFCurve != nullptr ? Get(i)->mFCurve->CandidateGet() : 0.0;
        } else
            for (int i = 0; i < 4; ++i)
                total[static_cast<size_t>(i)] = CandidateRead().mTotalValue[i];
    } else {
        int hint = 0;
        CandidateEvaluate(total.data(), time, &hint);
    }

    if (time.Get() == kNoTime)
        time = totalTime;
    else if (totalTime.Get() == kNoTime) {
        totalTime = time;
        CandidateEvaluate(total.data(), time, lastIndex);
    }
    if (mObjectLayer->TimeWarpGet() != nullptr)
        time = CandidateWarp(mObjectLayer->TimeWarpGet(), time);

    VFCurveNode* layer = LayerGet(layerId);
    const bool euler = mLayerType == VFCL_EULER_XYZ;
    auto bringNear = [&]() {
        std::vector<double> current = Buffer(this);
        EvaluateSpecificLayer(current.data(), time, layerId, lastIndex);
        const double* angles = current.data() + (mFCurve != nullptr ? 1 : 0);
        ContinuousTriple(candidate.data(), candidate.data(), angles, mRotationOrder);
    };

    bool key = true;
    if (!keyNeutral) {
        if (totalTime.Get() == kNoTime)
            key = false;
        else {
            std::vector<double> solveInput = Buffer(this);
            if (mLayerType == VFCL_QUAT)
                EulerXYZToQuaternion(solveInput.data(), total.data() + (mFCurve != nullptr ? 1 : 0));
            else
                for (int i = 0; i < n; ++i)
                    solveInput[static_cast<size_t>(i)] =
                        total[static_cast<size_t>(i + (mFCurve != nullptr && GetCount() > 0 ? 1 : 0))];
            ComputeCandidateForLayer(candidate.data(), solveInput.data(), time, layerId, lastIndex);
            if (euler && layer != nullptr) {
                if (CandidateRead().mSpecificMethod == 2 || CandidateRead().mSpecificMethod == 3)
                    bringNear();
                else if (CandidateRead().mSpecificMethod == 1) {
                    std::vector<double> current = Buffer(this);
                    CandidateEvaluateSpecificLayer(current.data(), time, layerId, lastIndex);
                    for (int i = 0; i < 3; ++i)
                        candidate[static_cast<size_t>(i)] = current[static_cast<size_t>(i)];
                }
            } else if (!euler && CandidateRead().mSpecificMethod == 1 && layer != nullptr) {
                std::vector<double> current = Buffer(this);
                CandidateEvaluateSpecificLayer(current.data(), time, layerId, lastIndex);
                for (int i = 0; i < n; ++i)
                    candidate[static_cast<size_t>(i)] = current[static_cast<size_t>(i)];
            }
        }
    } else if (time.Get() == kNoTime)
        key = false;
    else if (euler && layer != nullptr &&
             (CandidateRead().mSpecificMethod == 2 || CandidateRead().mSpecificMethod == 3))
        bringNear();

    if (key) {
        CandidateSetSpecificLayer(time, candidate.data(), layerId);
        CandidateKeySpecificLayer(lastIndex, layerId, keyFlags, interpolation, tangentMode, continuity, overwrite, time,
                                  tolerance);
    }
    mObjectLayer->CandidateClear(0, true);
    return true;
}

bool VFCurveNode::CandidateKeySpecificLayer(int* lastIndex, int layerId, bool* keyFlags, int interpolation,
                                            int tangentMode, int continuity, bool overwrite, VTime time,
                                            double tolerance)
{
    layerId = GetCorrectLayerID(layerId);
    VFCurveNode* node = LayerGet(layerId);
    if (node == nullptr)
        return true;
    if (node->mFCurve != nullptr && (keyFlags == nullptr || *keyFlags))
        node->mFCurve->CandidateKey(lastIndex, interpolation, tangentMode, continuity, overwrite, time, tolerance);
    for (int i = 0; i < node->GetCount(); ++i) {
        if (keyFlags != nullptr && !keyFlags[i])
            continue;
        node->Get(i)->CandidateKeySpecificLayer(lastIndex, layerId, keyFlags != nullptr ? keyFlags + i : nullptr,
                                                interpolation, tangentMode, continuity, overwrite, time, tolerance);
    }
    return true;
}

// ---- Snapshots ----------------------------------------------------------------------------

void VFCurveNode::GetCandidateState(VFCurveNodeCandidateState& state)
{
    VFCurveNodeCandidateState* snapshot = &state;
    for (VFCurveNode* node = this; node != nullptr; node = node->mLayer) {
        snapshot->Release();
        snapshot->mLayerID = node->mLayerID;
        snapshot->mSpecificCandidateMethod = node->CandidateRead().mSpecificMethod;
        snapshot->mTotalCandidateMethod = node->CandidateRead().mTotalMethod;
        for (int i = 0; i < 4; ++i)
            snapshot->mCandidateTotalValue[i] = node->CandidateRead().mTotalValue[i];
        snapshot->mCandidateTotalTime = node->CandidateRead().mTotalTime;
        if (node->mFCurve != nullptr) {
            snapshot->mCandidateSpecificValue = node->mFCurve->CandidateGet();
            snapshot->mCandidateSpecificTime = node->mFCurve->CandidateGetTime();
            snapshot->mFCurveValue = node->mFCurve->GetValue();
        }
        for (int i = 0; i < node->GetCount() && i < VFCurveNodeCandidateState::kMaxSubStates; ++i) {
            snapshot->mSubStates[i] = new VFCurveNodeCandidateState;
            node->Get(i)->GetCandidateState(*snapshot->mSubStates[i]);
        }
        if (node->mLayer != nullptr) {
            snapshot->mLayerState = new VFCurveNodeCandidateState;
            snapshot = snapshot->mLayerState;
        }
    }
}

void VFCurveNode::SetCandidateState(const VFCurveNodeCandidateState& state, bool removeMissingLayers)
{
    if (removeMissingLayers && mLayerID == 0) {
        std::set<int> kept;
        for (const VFCurveNodeCandidateState* s = &state; s != nullptr; s = s->mLayerState)
            kept.insert(s->mLayerID);
        VFCurveNode* node = this;
        while (node->mLayer != nullptr) {
            if (kept.count(node->mLayer->mLayerID) == 0)
                RemoveLayer(node->mLayer->mLayerID, true);
            else
                node = node->mLayer;
        }
    }
    for (VFCurveNode* node = this; node != nullptr; node = node->mLayer) {
        const VFCurveNodeCandidateState* s = &state;
        while (s != nullptr && s->mLayerID != node->mLayerID)
            s = s->mLayerState;
        if (s == nullptr)
            continue;
        node->CandidateWrite().mSpecificMethod = s->mSpecificCandidateMethod;
        node->CandidateWrite().mTotalMethod = s->mTotalCandidateMethod;
        for (int i = 0; i < 4; ++i)
            node->CandidateWrite().mTotalValue[i] = s->mCandidateTotalValue[i];
        node->CandidateWrite().mTotalTime = s->mCandidateTotalTime;
        if (node->mFCurve != nullptr) {
            node->mFCurve->CandidateSet(s->mCandidateSpecificTime, s->mCandidateSpecificValue);
            node->mFCurve->SetValue(static_cast<float>(s->mFCurveValue));
        }
        for (int i = 0; i < node->GetCount() && i < VFCurveNodeCandidateState::kMaxSubStates; ++i)
            if (s->mSubStates[i] != nullptr)
                node->Get(i)->SetCandidateState(*s->mSubStates[i], false);
    }
}
