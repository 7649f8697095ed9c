/*
 * Bakes a curve node and its chain of animation layers into new curves, sampled at a fixed period
 * and, in smart mode, also around the layers' own keys. VFCurve_PlotInLayers drives the work: it
 * fills cloned nodes with samples, moves their curves into a results array, cleans up the source
 * layers if flagged, then hands the results to a destination or a target layer. A sample is the
 * accumulated value of the layers or, with a reference node, the value the target layer needs,
 * which VFCurve_CandidateSolveInLayers finds. Layer ids have to ascend along the chain and in id
 * lists.
 */
#include "animation/layertools/VFCurveSmartPlot.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "animation/filters/VFCurveEulerContinuity.h"
#include "animation/filters/VFCurveFilterConstantKeyReducer.h"
#include "animation/filters/VFCurveUtils.h"
#include "animation/layertools/VFCurveLayerMerge.h"
#include "animation/layertools/VFCurveLayerValues.h"

#include <array>
#include <vector>

namespace {
VTime SmartPlotFromSeconds(double seconds)
{
    VTime t;
    t.SetSecondDouble(seconds);
    return t;
}

// Marks "no further key". The plot loop compares against it before adding or subtracting the
// sampling period, since an offset value would no longer be recognised.
const VTime kSmartPlotLargest(VTime::kPlusInfinity);

// A template copy of the node with empty curves where it holds curves.
VFCurveNode* EmptyClone(VFCurveNode* node)
{
    VFCurveNode* clone = node->CloneTemplate(false, false, false, -1);
    // A template without children carries its one channel itself, so the curve goes on the clone
    // and the loop below has nothing to do.
    if (clone->GetCount() == 0)
        clone->CreateFCurve();
    for (int i = 0; i < clone->GetCount(); ++i) {
        if (VFCurveNode* child = clone->Get(i))
            child->CreateFCurve();
    }
    return clone;
}

// Detaches the result curves of a clone: its own, or one per child.
void TakeCurves(VFCurveNode* clone, bool ownCurve, int n, VFCurve** results)
{
    for (int i = 0; i < n; ++i) {
        VFCurveNode* holder = ownCurve ? clone : (i < clone->GetCount() ? clone->Get(i) : nullptr);
        results[i] = nullptr;
        if (holder != nullptr) {
            results[i] = holder->FCurveGet();
            // Unhooks the curve so that destroying the clone afterwards does not take it along.
            // From here the results array holds it and has to pass it on or destroy it.
            holder->FCurveSet(nullptr, false);
        }
    }
}

void ZeroValues(VFCurveNode* node, double* values)
{
    // All four entries are set first, so a channel that GetZeroValues does not write holds 0
    // instead of an indeterminate value.
    for (int i = 0; i < 4; ++i)
        values[i] = 0.0;
    node->GetZeroValues(values);
}

// Resets the curves of one layer node to the neutral values over the span.
void ResetLayer(VFCurveNode* layer, const double* zero, VTime start, VTime stop)
{
    const bool ownCurve = layer->GetCount() == 0;
    const int n = ownCurve ? 1 : layer->GetCount();
    for (int i = 0; i < n && i < 4; ++i) {
        VFCurveNode* holder = ownCurve ? layer : layer->Get(i);
        VFCurve* curve = holder != nullptr ? holder->FCurveGet() : nullptr;
        if (curve == nullptr)
            continue;
        VFCurve neutral;
        neutral.SetValue(static_cast<float>(zero[i]));
        neutral.CandidateSet(VTime(0), zero[i]);
        curve->Replace(&neutral, start, stop, false, true, VTime(0));
    }
}
} // namespace

// A plain plot by default: VFCurve_PlotInLayers ignores the other settings until mSmartPlot is
// set. The sampling period is 1/120 second, the distance of the extra samples placed before and
// after a key.
VSmartPlotOptions::VSmartPlotOptions()
    : mSmartPlot(false), mBreakTangents(true), mBreakTangentThreshold(1.0),
      mSamplingPeriod(SmartPlotFromSeconds(0.008333333333333333)), mIncreaseFidelity(true), mFidelityTolerance(0.25),
      mFidelityBreakTangents(true), mFidelityDivisions(2), mReserved(true), mKeepPlottedKeys(false)
{
}

// Covers the whole timeline until a caller narrows it, with a plot period of 1/30 second.
VMergeLayerOptions::VMergeLayerOptions()
    : mStart(VTime::kMinusInfinity), mStop(VTime::kPlusInfinity), mPlotPeriod(SmartPlotFromSeconds(0.03333333333333333))
{
}

// A cursor without a curve is skipped by GetNextSmartPlotTime, so rows of four can be created
// first and filled only for the channels that exist.
VFCurveSmartMergeInfos::VFCurveSmartMergeInfos() : mCurve(nullptr), mIndex(0) {}

VFCurveSmartMergeInfos::~VFCurveSmartMergeInfos() {}

// Returns the earliest key among the cursors, or plus infinity when no key is left or an argument
// is missing. With the current time 5, one cursor on key 5 followed by 12 and another on key 8,
// the first moves on to 12 and the result is 8. Progress is kept in each mIndex, so calls on the
// same rows need rising times. If no key is found, the channel list stays as it was.
VTime GetNextSmartPlotTime(VTime* current, VFCurveSmartMergeInfos** rows, int rowCount, VArrayTemplate<int>* channels)
{
    VTime best = kSmartPlotLargest;
    bool marks[4] = {false, false, false, false};
    if (rowCount <= 0 || rows == nullptr || current == nullptr)
        return best;
    const VTime t = *current;
    for (int row = 0; row < rowCount; ++row) {
        if (rows[row] == nullptr)
            continue;
        for (int j = 0; j < 4; ++j) {
            VFCurveSmartMergeInfos& cursor = rows[row][j];
            if (cursor.mCurve == nullptr || cursor.mIndex >= cursor.mCurve->KeyGetCount())
                continue;
            VTime u = cursor.mCurve->KeyGetTime(cursor.mIndex);
            if (u <= t) {
                // Steps over one key per call. A cursor that lags further behind catches up over
                // several calls, and the time returned meanwhile can still be at or before the
                // current one.
                ++cursor.mIndex;
                if (cursor.mIndex >= cursor.mCurve->KeyGetCount())
                    continue;
                u = cursor.mCurve->KeyGetTime(cursor.mIndex);
            }
            if (u < best) {
                best = u;
                // An earlier time makes the channels collected so far obsolete, so the list and
                // its marks start again together.
                if (channels != nullptr)
                    channels->Clear();
                for (bool& mark : marks)
                    mark = false;
            }
            if (u != best)
                continue;
            // Several layers can have a key for the same channel at this time. The marks list the
            // channel once; a duplicate would make the plot loop append its key twice.
            if (channels != nullptr && !marks[j]) {
                channels->Add(j);
                marks[j] = true;
            }
        }
    }
    return best;
}

// Splits the chain, or just the listed layers, around the target in one forward pass, which relies
// on ascending ids. For layers 0, 1, 2, 3 and target 2, below receives 0 and 1, above receives 3,
// and the target itself is left out because its value is what gets solved. Entries are appended,
// so both arrays should come in empty.
void VFCurve_PrepareForSolving(VFCurveNode* node, VArrayTemplate<int>* layerIds, int targetLayer,
                               VArrayTemplate<VFCurveNode*>& below, VArrayTemplate<VFCurveNode*>& above)
{
    if (node == nullptr)
        return;
    std::vector<VFCurveNode*> sequence;
    if (layerIds == nullptr) {
        for (VFCurveNode* layer = node; layer != nullptr; layer = layer->LayerGet())
            sequence.push_back(layer);
    } else {
        for (int i = 0; i < layerIds->GetCount(); ++i) {
            if (VFCurveNode* layer = node->LayerGet((*layerIds)[i]))
                sequence.push_back(layer);
        }
    }
    size_t k = 0;
    while (k < sequence.size() && sequence[k]->GetLayerID() < targetLayer)
        below.Add(sequence[k++]);
    while (k < sequence.size() && sequence[k]->GetLayerID() <= targetLayer)
        ++k;
    while (k < sequence.size() && sequence[k]->GetLayerID() != 0)
        above.Add(sequence[k++]);
}

// Finds the target layer's value by peeling the other layers off the wanted result: inverse(lower)
// * wanted * inverse(upper). For additive layers with wanted 10, lower sum 3 and upper sum 2, out
// becomes -3 + 10 = 7, then 7 - 2 = 5.
void VFCurve_CandidateSolveInLayers(VFCurveNode* node, double* out, double* wanted, VTime time,
                                    VArrayTemplate<VFCurveNode*>& below, VArrayTemplate<VFCurveNode*>& above,
                                    int /*targetLayer*/, int* lastIndex, double* previous)
{
    if (node == nullptr)
        return;
    double lower[4];
    double upper[4];
    // Both accumulators start from the neutral values, 0 for a sum or 1 for a product, so the
    // first layer combined is not distorted.
    ZeroValues(node, lower);
    ZeroValues(node, upper);
    for (int k = 0; k < below.GetCount(); ++k) {
        VFCurveNode* layer = below[k];
        double values[4] = {0, 0, 0, 0};
        layer->EvaluateSpecificLayer(values, time, layer->GetLayerID(), lastIndex);
        AddValuesAlongLayerType(layer, lower, lower, values);
    }
    for (int k = 0; k < above.GetCount(); ++k) {
        VFCurveNode* layer = above[k];
        double values[4] = {0, 0, 0, 0};
        layer->EvaluateSpecificLayer(values, time, layer->GetLayerID(), lastIndex);
        AddValuesAlongLayerType(layer, upper, upper, values);
    }
    const int children = node->GetCount();
    if (node->FCurveGet() != nullptr)
        out[0] = wanted[0];
    for (int i = 0; i < children && i < 4; ++i)
        out[i] = wanted[i];
    if (below.GetCount() > 0) {
        double inverse[4] = {0, 0, 0, 0};
        InverseValuesAlongLayerType(node, inverse, lower);
        // The inverse of the lower layers goes on the left and that of the upper ones on the
        // right. Rotation products do not commute, so swapping the operands would change the
        // result for the Euler and quaternion types.
        AddValuesAlongLayerType(node, out, inverse, out);
    }
    if (above.GetCount() > 0) {
        double inverse[4] = {0, 0, 0, 0};
        InverseValuesAlongLayerType(node, inverse, upper);
        AddValuesAlongLayerType(node, out, out, inverse);
    }
    const int order = node->GetRotationOrder();
    // Many Euler triples describe one rotation. Taking the one closest to the previous sample
    // avoids jumps, for example from 179 to -179 degrees where 181 is the same angle.
    if (node->GetLayerType() == VFCL_EULER_XYZ && order != 12 && previous != nullptr)
        VFCurve_NearestEulerEquivalent(out, previous, order);
}

void VFCurve_PlotInLayers(VFCurveNode* node, VArrayTemplate<int>* layerIds, int targetLayer, unsigned int flags,
                          VTime start, VTime stop, VTime period, VFCurveNode* destination, VFCurveNode* reference,
                          bool useTimeWarp, VSmartPlotOptions* options)
{
    if (node == nullptr)
        return;
    const bool smart = options != nullptr && options->mSmartPlot;
    const bool solving = reference != nullptr;
    const int childCount = node->GetCount();
    const bool ownCurve = childCount == 0 && node->FCurveGet() != nullptr;
    int n = ownCurve ? 1 : childCount;
    if (n > 4)
        n = 4;
    VFCurve* results[4] = {nullptr, nullptr, nullptr, nullptr};

    bool constantShortcut = false;
    if (smart) {
        bool all = true;
        bool keyed = false;
        IsAllSameInterpolationRecursive(node, kVFCURVE_INTERPOLATION_CONSTANT, !solving, all, keyed);
        // If every key is constant, the steps can be merged directly and sampling is skipped. This
        // needs the full chain, since the merge takes no list of layer ids.
        if (all && keyed && layerIds == nullptr) {
            VFCurveNode* merged = EmptyClone(node);
            VFCURVE_ConstantCurveMerge(merged, node, start, stop);
            TakeCurves(merged, ownCurve, n, results);
            merged->Destroy();
            constantShortcut = true;
        }
    }

    if (!constantShortcut) {
        // A period that never advances, or a sampling far too long, plots nothing.
        int64_t samples = 0;
        bool offGrid = false;
        // This return comes before any clone is made or layer changed, so a refused plot also
        // skips the clean-up and the hand-over below.
        if (period.Get() <= 0 || (stop > start && !VFCurveUtils::CountSamples(start, stop, period, samples, offGrid)))
            return;

        int layerCount = 0;
        for (VFCurveNode* layer = node; layer != nullptr; layer = layer->LayerGet())
            ++layerCount;
        std::vector<std::array<VFCurveSmartMergeInfos, 4>> rows;
        std::vector<VFCurveSmartMergeInfos*> rowPointers;
        VFCurveNode* kept = nullptr;
        if (smart) {
            rows.resize(static_cast<size_t>(layerCount));
            int r = 0;
            for (VFCurveNode* layer = node; layer != nullptr; layer = layer->LayerGet(), ++r) {
                const int count = layer->GetCount();
                if (count >= 5)
                    continue;
                if (count == 0)
                    rows[r][0].mCurve = layer->FCurveGet();
                for (int j = 0; j < count; ++j)
                    rows[r][j].mCurve = layer->Get(j) != nullptr ? layer->Get(j)->FCurveGet() : nullptr;
            }
            // The pointers refer into the storage of rows, so rows must not be resized after this
            // point.
            for (auto& row : rows)
                rowPointers.push_back(row.data());
            kept = EmptyClone(node);
        }
        VFCurveNode* plot = EmptyClone(node);
        VFCurveNode* warp = useTimeWarp ? node->TimeWarpGet() : nullptr;
        double values[4] = {0, 0, 0, 0};
        double wanted[4] = {0, 0, 0, 0};
        double previous[4] = {0, 0, 0, 1};
        VArrayTemplate<VFCurveNode*> below;
        VArrayTemplate<VFCurveNode*> above;
        if (solving)
            VFCurve_PrepareForSolving(node, layerIds, targetLayer, below, above);
        // The first sample, at start, is keyed in every channel. Later GetNextSmartPlotTime
        // narrows the list to the channels with a key at the next key time.
        VArrayTemplate<int> channels;
        if (childCount == 0)
            channels.Add(0);
        for (int i = 0; i < childCount; ++i)
            channels.Add(i);

        // r is the next regular sample, w the next layer key, b and a the times one sampling
        // period before and after a key, and p the last time plotted.
        const VTime s = smart ? options->mSamplingPeriod : VTime(0);
        VTime r = start;
        VTime p = start - s;
        VTime w = start;
        VTime b = start - s;
        VTime a = start + s;
        VTime t = start;
        int hint = 0;
        int warpHint = 0;
        // The test sees the time of the previous pass, so one sample beyond stop is plotted: start
        // 0, stop 8 and period 4 give 0, 4, 8 and 12.
        while (t <= stop) {
            t = r;
            if (smart) {
                // Takes the first of these that lies strictly between the last sample and the next
                // regular one, which keeps times rising without duplicates. With start 0, a single
                // key at 10, sampling period 1 and plot period 30, the first samples are 0, 9, 10,
                // 11 and 30.
                for (VTime candidate : {b, w, a}) {
                    if (p < candidate && candidate < r) {
                        t = candidate;
                        break;
                    }
                }
            }
            // Time warp changes only where the layers are evaluated; the keys are still written at
            // the unwarped t.
            VTime e = t;
            if (warp != nullptr) {
                double warped[4] = {0, 0, 0, 0};
                warp->Evaluate(warped, t, &warpHint);
                e.SetSecondDouble(warped[0]);
            }
            if (!solving) {
                ZeroValues(node, values);
                VFCurve_CandidateEvaluateInLayersRecursive(node, values, e, layerIds, 0, &hint);
            } else {
                reference->EvaluateSpecificLayer(wanted, e, reference->GetLayerID(), &hint);
                VFCurve_CandidateSolveInLayers(node, values, wanted, e, below, above, targetLayer, &hint, previous);
                for (int i = 0; i < 4; ++i)
                    previous[i] = values[i];
            }
            if (childCount == 0) {
                if (smart && t == w && kept->FCurveGet() != nullptr)
                    kept->FCurveGet()->KeyAppendFast(t, static_cast<float>(values[0]));
                if (plot->FCurveGet() != nullptr)
                    plot->FCurveGet()->KeyAppendFast(t, static_cast<float>(values[0]));
            } else {
                // Only accumulated values need this step; solved ones were already matched to the
                // previous sample by VFCurve_CandidateSolveInLayers.
                if (!solving && plot->GetLayerType() == VFCL_EULER_XYZ) {
                    double continuous[4] = {values[0], values[1], values[2], values[3]};
                    plot->GetContinuousRotation(continuous, values, t);
                    for (int i = 0; i < 4; ++i)
                        values[i] = continuous[i];
                }
                // The dense plot gets every sample, but the kept curves only those at layer keys,
                // and only in the channels keyed there.
                if (smart && t == w) {
                    for (int k = 0; k < channels.GetCount(); ++k) {
                        const int i = channels[k];
                        if (i >= 0 && i < childCount && i < 4 && kept->Get(i) != nullptr &&
                            kept->Get(i)->FCurveGet() != nullptr)
                            kept->Get(i)->FCurveGet()->KeyAppendFast(t, static_cast<float>(values[i]));
                    }
                }
                plot->KeyAppend(t, values, false);
            }
            if (smart) {
                if (w <= t) {
                    w = GetNextSmartPlotTime(&t, rowPointers.data(), layerCount, &channels);
                    b = w == kSmartPlotLargest ? kSmartPlotLargest : w - s;
                }
                if (a <= t)
                    a = w == kSmartPlotLargest ? kSmartPlotLargest : w + s;
            }
            p = t;
            // The regular grid advances only once it is reached, so extra samples around keys do
            // not shift it.
            if (r <= t)
                r = r + period;
        }
        // Both passes compare the sparse kept curves with the dense plot, so they have to run
        // before either clone gives up its curves.
        if (smart && options->mBreakTangents)
            VFCURVE_BreakTangents(kept, plot, options->mSamplingPeriod, options->mBreakTangentThreshold);
        if (smart && options->mIncreaseFidelity)
            VFCURVE_IncreaseFidelity(kept, plot, options->mFidelityTolerance, options->mFidelityDivisions,
                                     options->mFidelityBreakTangents, options->mSamplingPeriod,
                                     options->mBreakTangentThreshold, false, nullptr, nullptr);
        TakeCurves(smart && !options->mKeepPlottedKeys ? kept : plot, ownCurve, n, results);
        if (kept != nullptr)
            kept->Destroy();
        plot->Destroy();
    }

    // Layer clean-up.
    if (flags & kVFCURVE_PLOT_RESET_LAYERS) {
        double zero[4];
        ZeroValues(node, zero);
        const bool keepTarget = (flags & (kVFCURVE_PLOT_MERGE_INTO_TARGET | kVFCURVE_PLOT_REPLACE_TARGET)) != 0;
        if (layerIds == nullptr) {
            for (VFCurveNode* layer = node; layer != nullptr; layer = layer->LayerGet()) {
                if (keepTarget && layer->GetLayerID() == targetLayer)
                    continue;
                ResetLayer(layer, zero, start, stop);
            }
        } else {
            VFCurveNode* from = node;
            for (int k = 0; k < layerIds->GetCount(); ++k) {
                VFCurveNode* layer = from;
                while (layer != nullptr && layer->GetLayerID() != (*layerIds)[k])
                    layer = layer->LayerGet();
                if (layer == nullptr)
                    continue;
                ResetLayer(layer, zero, start, stop);
                // The next search resumes at this layer, so the ids must ascend: with the list 2,
                // 1 the search for 1 would start at layer 2 and miss it.
                from = layer;
            }
        }
    } else if ((flags & kVFCURVE_PLOT_REMOVE_LAYERS) && layerIds != nullptr && layerIds->GetCount() > 0) {
        for (int k = 0; k < layerIds->GetCount(); ++k) {
            const int id = (*layerIds)[k];
            if ((flags & kVFCURVE_PLOT_MERGE_INTO_TARGET) && id == targetLayer)
                continue;
            if (node->LayerGet(id) == nullptr)
                continue;
            // Layer 0 is not removed from the chain; the curves of its children are emptied
            // instead.
            if (id == 0) {
                for (int i = 0; i < node->GetCount(); ++i) {
                    if (VFCurve* curve = node->Get(i) != nullptr ? node->Get(i)->FCurveGet() : nullptr)
                        curve->KeyClear();
                }
            } else {
                node->RemoveLayer(id, true);
            }
        }
    }

    if (destination != nullptr) {
        for (int i = 0; i < n; ++i) {
            VFCurveNode* holder =
                ownCurve ? destination : (i < destination->GetCount() ? destination->Get(i) : nullptr);
            if (holder != nullptr && results[i] != nullptr) {
                holder->FCurveReplace(results[i]);
                // Clearing the slot marks the curve as handed over, so the last loop does not
                // destroy it.
                results[i] = nullptr;
            }
        }
    } else if (flags & (kVFCURVE_PLOT_MERGE_INTO_TARGET | kVFCURVE_PLOT_REPLACE_TARGET)) {
        VFCurveNode* layer = node;
        while (layer->GetLayerID() < targetLayer && layer->LayerGet() != nullptr)
            layer = layer->LayerGet();
        // The walk stopped at the first id past the target, so the layer is missing: for layers 0,
        // 1, 3 and target 2 it stops at 3 and layer 2 is created.
        if (layer->GetLayerID() > targetLayer) {
            node->CreateLayerAt(targetLayer);
            layer = node->LayerGet(targetLayer);
        }
        if (layer != nullptr && layer->GetLayerID() == targetLayer) {
            if (flags & kVFCURVE_PLOT_MERGE_INTO_TARGET) {
                VFCurveNode* merged = layer->CloneTemplate(false, false, false, -1);
                for (int i = 0; i < n; ++i) {
                    VFCurveNode* holder = ownCurve ? merged : (i < merged->GetCount() ? merged->Get(i) : nullptr);
                    if (holder != nullptr && results[i] != nullptr) {
                        holder->FCurveReplace(results[i]);
                        results[i] = nullptr;
                    }
                }
                // Merging passes the span along, so the layer is changed between start and stop,
                // whereas the replace branch below swaps whole curves.
                layer->Replace(merged, start, stop, false, true, VTime(0));
                merged->Destroy();
            } else {
                for (int i = 0; i < n; ++i) {
                    VFCurveNode* holder =
                        layer->GetCount() == 0 ? layer : (i < layer->GetCount() ? layer->Get(i) : nullptr);
                    if (holder == nullptr || results[i] == nullptr)
                        continue;
                    // The new curve inherits the colour and the was-data of the one it displaces,
                    // which would otherwise be lost with the old curve.
                    if (VFCurve* old = holder->FCurveGet()) {
                        results[i]->SetColor(old->GetColor());
                        results[i]->SetWasData(old->GetWasData());
                    }
                    holder->FCurveReplace(results[i]);
                    results[i] = nullptr;
                }
            }
        }
    }
    // Destroys the curves that found no holder, or all of them when neither a destination nor a
    // target flag was given.
    for (VFCurve* unclaimed : results) {
        if (unclaimed != nullptr)
            unclaimed->Destroy();
    }
}
