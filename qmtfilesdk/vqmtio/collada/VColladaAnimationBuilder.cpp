#include "vqmtio/collada/VColladaAnimationBuilder.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "animation/fcurve/VFCurveKey.h"
#include "animation/settings/VFCurveGlobalSettings.h"
#include "base/math/VQmtXMatrix.h"
#include "object/properties/VQmtProperty.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/collada/VColladaReadUtilities.h"
#include "vqmtio/collada/VColladaTransformStack.h"

namespace {

// Where a built curve goes: a property's curve (its own, or the child
// channel of a component), or a curve given directly (a shape's channel).
struct CurveBinding
{
    VQmtObject* mOwner = nullptr;
    std::string mPropertyName;
    int mComponent = -1;
    VFCurve* mDirect = nullptr;
    // For a value of a stack element: element index * 16 + value index.
    int mStackValue = -1;
    // For the weight of a morph target listed more than once: the position
    // of the target in the file's list (the shape's curve is the sum).
    int mSharedTarget = -1;
};

// Right(n) of a text with an unsigned count: a count past the length (or
// "-1") gives the whole text.
std::string Right(const std::string& text, long long n)
{
    if (n < 0 || static_cast<size_t>(n) >= text.size())
        return text;
    return text.substr(text.size() - static_cast<size_t>(n));
}

std::string Left(const std::string& text, long long n)
{
    if (n < 0 || static_cast<size_t>(n) >= text.size())
        return text;
    return text.substr(0, static_cast<size_t>(n));
}

std::string Mid(const std::string& text, long long start, long long n)
{
    if (start < 0 || static_cast<size_t>(start) >= text.size())
        return std::string();
    if (n < 0)
        return text.substr(static_cast<size_t>(start));
    return text.substr(static_cast<size_t>(start), static_cast<size_t>(n));
}

// Sets a key's slopes and weights from the Bezier control points before
// and after it (time in seconds, value; null for none): each slope runs from
// the key to its control point, each weight is the control point's share
// of the segment's time. A control point a third of the way, within what
// numbers of six decimals hold (the key times and the point's time each
// rounded), is the default weight, its slope taken over that third.
void SetControlPoints(VFCurve& curve, int key, const double* in, const double* out)
{
    const int count = curve.KeyGetCount();
    const double time = curve.KeyGetTime(key).GetSecondDouble();
    const double value = curve.KeyGetValue(key);
    // A curve holds a weight in steps of 1/kVFCURVE_WEIGHT_DIVIDER, the
    // step below the value given: the share is given half a step above the
    // step nearest it, so that a weight written comes back as it was.
    auto weight = [](double share) {
        const double steps = std::round(std::min(0.99, std::max(0.0001, share)) * kVFCURVE_WEIGHT_DIVIDER);
        return static_cast<float>((steps + 0.5) / kVFCURVE_WEIGHT_DIVIDER);
    };
    // The reach of a control point over a span, the weight set on one side
    // (left or right) unless it is the default third.
    auto reachOf = [&](double reach, double span, bool right) {
        if (std::fabs(reach - span / 3.0) <= 1.5e-6 + 1e-6 * span)
            return span / 3.0;
        const float w = weight(reach / span);
        if (std::fabs(w - 1.0f / 3.0f) > 1e-6f) {
            if (right) {
                curve.KeySetRightTangeantWeightedMode(key, true);
                curve.KeySetRightTangeantWeight(key, w);
            } else {
                curve.KeySetLeftTangeantWeightedMode(key, true);
                curve.KeySetLeftTangeantWeight(key, w);
            }
        }
        return reach;
    };
    double left = 0.0, leftReach = 0.0;
    bool hasLeft = false;
    if (in != nullptr && key >= 1) {
        const double span = time - curve.KeyGetTime(key - 1).GetSecondDouble();
        if (span > 0.0 && time - in[0] > 0.0) {
            leftReach = reachOf(time - in[0], span, false);
            left = (value - in[1]) / leftReach;
            curve.KeySetLeftDerivative(key, static_cast<float>(left));
            hasLeft = true;
        }
    }
    if (out != nullptr && key + 1 < count) {
        const double span = curve.KeyGetTime(key + 1).GetSecondDouble() - time;
        if (span > 0.0 && out[0] - time > 0.0) {
            const double reach = reachOf(out[0] - time, span, true);
            const double right = (out[1] - value) / reach;
            curve.KeySetRightDerivative(key, static_cast<float>(right));
            // The slopes of one smooth tangent differ by what the rounding
            // of the three values (six decimals, the key's at single
            // precision) explains; more is a broken tangent.
            const double rounding = 1e-6 + std::fabs(value) * 1.2e-7;
            const double slack = rounding * (1.0 / leftReach + 1.0 / reach) +
                                 1.2e-7 * std::max(std::fabs(left), std::fabs(right));
            if (hasLeft && static_cast<float>(right) != static_cast<float>(left) && std::fabs(right - left) > slack)
                curve.KeySetBreak(key, true);
        }
    }
}

// A step holds the key's own value until the next key. The constant-mode
// bit shares its place with the auto tangent mode the key was made with:
// left set, it would take the next key's value over the whole segment.
void MakeStep(VFCurve& curve, int key)
{
    curve.KeySetInterpolation(key, kVFCURVE_INTERPOLATION_CONSTANT);
    curve.KeySetConstantMode(key, kVFCURVE_CONSTANT_STANDARD);
}

// Whether the curve holds each key's value until the next key: every key
// but the last is a step (the last leads nowhere).
bool AllSteps(const VFCurve& curve)
{
    for (int k = 0; k + 1 < curve.KeyGetCount(); ++k) {
        if (curve.KeyGetInterpolation(k) != kVFCURVE_INTERPOLATION_CONSTANT ||
            curve.KeyGetConstantMode(k) != kVFCURVE_CONSTANT_STANDARD)
            return false;
    }
    return true;
}

long long Position(size_t found)
{
    return found == std::string::npos ? -1 : static_cast<long long>(found);
}

} // namespace

VColladaAnimationBuilder::VColladaAnimationBuilder(VQmtScene& scene, const VColladaBuiltScene& built)
    : mScene(scene), mBuilt(built)
{
}

VColladaAnimationBuilder::~VColladaAnimationBuilder() = default;

void VColladaAnimationBuilder::SplitReferenceTarget(const std::string& target, std::string& id, std::string& path,
                                                    std::string& member, std::string& rest)
{
    const long long length = static_cast<long long>(target.size());
    const long long slash = Position(target.find('/'));
    long long open = -1;
    long long close = -1;
    if (slash < 0) {
        open = Position(target.find('('));
        if (open >= 0)
            close = Position(target.find(')', static_cast<size_t>(open)));
    }
    rest = Right(target, length - slash - 1);
    const long long dot = Position(rest.find('.'));
    if (dot < 0 && open < 0) {
        id = Left(target, slash);
        path = target;
        member.clear();
        return;
    }
    long long pos = 0;
    if (slash >= 0) {
        id = Left(target, slash);
        pos = slash + 1 + dot;
    } else if (open < 0) {
        pos = length;
    } else {
        const long long firstDot = Position(target.find('.'));
        pos = firstDot >= 0 ? firstDot : open;
    }
    path = Left(target, pos);
    member = close >= 0 ? Mid(target, pos + 1, close - open - 1) : Right(target, length - pos - 1);
}

bool VColladaAnimationBuilder::Build(const VColladaAnimation& animation)
{
    for (const VColladaChannel& channel : animation.mChannels) {
        if (!BuildChannel(animation, channel))
            return false;
    }
    for (const auto& child : animation.mChildren) {
        if (!Build(*child))
            return false;
    }
    return true;
}

bool VColladaAnimationBuilder::BuildChannel(const VColladaAnimation& animation, const VColladaChannel& channel)
{
    const std::string& target = channel.mTarget;
    std::string id, path, member, rest;
    SplitReferenceTarget(target, id, path, member, rest);
    const std::string suffix = target.empty() ? std::string() : ": " + target;
    const bool shapeMode = id.empty();
    VQmtNode* root = mScene.GetRootNode();
    VQmtNode* node = nullptr;
    if (shapeMode) {
        const auto found = mBuilt.mWeightSources.find(path);
        if (found == mBuilt.mWeightSources.end()) {
            Error("shape not found for animation" + suffix);
            return false;
        }
        node = found->second;
    } else {
        // The node of the id where the document defines it (a copy made
        // for an "instance_node" carries the same name).
        const auto defined = mBuilt.mNodes.find(id);
        if (defined != mBuilt.mNodes.end())
            node = defined->second;
        else if (root != nullptr)
            node = root->FindChild(id.c_str(), true, false);
        if (node == nullptr) {
            const auto found = mBuilt.mInstancers.find(id);
            if (found != mBuilt.mInstancers.end())
                node = found->second;
        }
        if (node == nullptr) {
            const auto found = mBuilt.mViewNodes.find(id);
            if (found != mBuilt.mViewNodes.end())
                node = found->second;
        }
    }
    if (node == nullptr) {
        Warning("node channel not found for animation" + suffix);
        return true;
    }

    std::vector<CurveBinding> bindings;
    // What the file's values are multiplied by: a percentage, a negated angle.
    double valueScale = 1.0;
    bool matrix = false;
    if (shapeMode) {
        const char* cursor = member.c_str();
        const int index = strtoint(&cursor);
        VQmtGeometry* geometry = dynamic_cast<VQmtGeometry*>(node->GetNodeAttribute());
        // The weight's position in the file's list of targets names the shape
        // that the target made.
        int shapeIndex = index;
        bool shared = false;
        const auto targets = mBuilt.mMorphTargets.find(path);
        if (targets != mBuilt.mMorphTargets.end() && index >= 0 &&
            static_cast<size_t>(index) < targets->second.mShapes.size()) {
            const std::vector<int>& shapes = targets->second.mShapes;
            shapeIndex = shapes[static_cast<size_t>(index)];
            shared = shapeIndex >= 0 && std::count(shapes.begin(), shapes.end(), shapeIndex) > 1;
        }
        VFCurve* shapeCurve = nullptr;
        if (geometry != nullptr && shapeIndex >= 0 && shapeIndex < geometry->GetShapeCount())
            shapeCurve = geometry->GetShapeChannel(shapeIndex, true, nullptr);
        if (shapeCurve == nullptr) {
            Warning("Could not get shape channel for shape " + std::to_string(index) + ", node: " + node->GetName());
        } else {
            CurveBinding binding;
            binding.mDirect = shapeCurve;
            if (shared)
                binding.mSharedTarget = index;
            bindings.push_back(binding);
            valueScale = 100.0;
        }
    } else {
        // An element addressed by indices: "node/rotateZ(3)", "node/translate(0)", "node/matrix(1)(2)".
        std::vector<int> indices;
        VColladaTransformStack::Address address;
        if (VColladaTransformStack::ParseAddress(target, address) && !address.mIndices.empty()) {
            path = address.mPath;
            indices = address.mIndices;
        }
        const auto entry = mBuilt.mTargets.find(path);
        const bool found = entry != mBuilt.mTargets.end();
        const auto stack = mBuilt.mStacks.find(node);
        if (found && entry->second.mKind == "stack") {
            // An element of a stack that the node does not hold as it
            // stands: its values are read and baked into the node's chain.
            const int element = entry->second.mIndex;
            int first = 0, count = 0;
            if (stack == mBuilt.mStacks.end() || element < 0 ||
                static_cast<size_t>(element) >= stack->second.mElements.size()) {
                Warning("unknown animation channel: " + path);
                return true;
            }
            if (!VColladaTransformStack::AddressedValues(stack->second.mElements[static_cast<size_t>(element)].mTag,
                                                         member, indices, first, count)) {
                Warning("unknown target in animation channel: " + target.substr(path.size()));
            }
            for (int c = 0; c < count; ++c) {
                CurveBinding binding;
                binding.mOwner = node;
                binding.mStackValue = 16 * element + first + c;
                bindings.push_back(binding);
            }
        } else if (!indices.empty() && found && indices.size() == 1 &&
                   (entry->second.mKind == "translate" || entry->second.mKind == "scale" ||
                    entry->second.mKind == "rotate")) {
            // An index addresses a component as a member does: X, Y, Z,
            // and the angle of a rotation.
            const int index = indices.front();
            const bool rotation = entry->second.mKind == "rotate";
            if (rotation && index == 3 && entry->second.mIndex >= 0 && entry->second.mIndex <= 2)
                bindings.push_back(CurveBinding{node, "Lcl Rotation", entry->second.mIndex, nullptr});
            else if (!rotation && index >= 0 && index <= 2)
                bindings.push_back(CurveBinding{node, entry->second.mKind == "translate" ? "Lcl Translation"
                                                                                          : "Lcl Scaling",
                                                index, nullptr});
            else
                Warning("unknown target in animation channel: (" + std::to_string(index) + ")");
        } else if (!indices.empty()) {
            Warning("unknown animation channel: " + target);
            return true;
        } else if (rest == "matrix" || (found && entry->second.mKind == "matrix" && member.empty())) {
            // A matrix is animated whole, whatever its sid ("matrix", "transform").
            matrix = true;
            for (const char* property : {"Lcl Translation", "Lcl Rotation", "Lcl Scaling"}) {
                for (int c = 0; c < 3; ++c)
                    bindings.push_back(CurveBinding{node, property, c, nullptr});
            }
        } else if (!found && rest == "visibility") {
            // The node's visibility has no element of its own.
            bindings.push_back(CurveBinding{node, "Visibility", -1, nullptr});
        } else if (!found) {
            Warning("unknown animation channel: " + path);
            return true;
        } else {
            const VColladaTarget& kind = entry->second;
            auto component = [&member]() -> int {
                return member == "X" ? 0 : member == "Y" ? 1 : member == "Z" ? 2 : -2;
            };
            VQmtObject* light = node->GetLight();
            VQmtObject* camera = node->GetCamera();
            if (kind.mKind == "translate" || kind.mKind == "scale") {
                const char* property = kind.mKind == "translate" ? "Lcl Translation" : "Lcl Scaling";
                if (member.empty()) {
                    for (int c = 0; c < 3; ++c)
                        bindings.push_back(CurveBinding{node, property, c, nullptr});
                } else if (component() >= 0) {
                    bindings.push_back(CurveBinding{node, property, component(), nullptr});
                } else {
                    Warning("unknown target in animation channel: " + member);
                }
            } else if (kind.mKind == "rotate") {
                if (member != "ANGLE")
                    Warning("unknown target in animation channel: " + member);
                else if (kind.mIndex >= 0 && kind.mIndex <= 2)
                    bindings.push_back(CurveBinding{node, "Lcl Rotation", kind.mIndex, nullptr});
            } else if (kind.mKind == "color") {
                // One channel by its member, or the three.
                const int channel = member == "R" ? 0 : member == "G" ? 1 : member == "B" ? 2 : -1;
                for (int c = 0; c < 3; ++c)
                    if (member.empty() || c == channel)
                        bindings.push_back(CurveBinding{light, light != nullptr ? "Color" : "", c, nullptr});
                if (!member.empty() && channel < 0)
                    Warning("unknown target in animation channel: " + member);
            } else if (kind.mKind == "intensity") {
                bindings.push_back(CurveBinding{light, light != nullptr ? "Intensity" : "", -1, nullptr});
                valueScale = 100.0;
            } else if (kind.mKind == "falloff_angle") {
                bindings.push_back(CurveBinding{light, light != nullptr ? "Cone angle" : "", -1, nullptr});
            } else if (kind.mKind == "roll") {
                // The roll of a camera whose view node was folded into it.
                if (member != "ANGLE" && !member.empty())
                    Warning("unknown target in animation channel: " + member);
                else
                    bindings.push_back(CurveBinding{camera, camera != nullptr ? "Roll" : "", -1, nullptr});
                if (kind.mIndex == 1)
                    valueScale = -1.0;
            } else if (kind.mKind == "xfov" || kind.mKind == "yfov") {
                // A camera given both fields of view keeps them apart.
                const VQmtCamera* lens = node->GetCamera();
                const bool both = lens != nullptr && lens->GetApertureMode() == VQmtCamera::eHorizAndVert;
                const char* property = !both ? "FieldOfView" : kind.mKind == "xfov" ? "FieldOfViewX" : "FieldOfViewY";
                bindings.push_back(CurveBinding{camera, camera != nullptr ? property : "", -1, nullptr});
            } else {
                Warning("unknown animation channel: " + kind.mKind + ". This animation will be lost.");
                return true;
            }
        }
    }
    if (bindings.empty()) {
        Warning("could not find curve for target " + target);
        return true;
    }
    const auto samplerEntry = animation.mSamplers.find(channel.mSource);
    if (samplerEntry == animation.mSamplers.end())
        return true;
    // A key whose time is not a number (or infinite) would land on time 0
    // (or at the end of time) and take the place of the key there: such keys are left out, counted in a warning.
    VColladaSampler timed;
    const size_t untimed = UntimedKeys(samplerEntry->second, timed);
    if (untimed > 0)
        Warning("animation " + target + ": " + std::to_string(untimed) + (untimed == 1 ? " key has" : " keys have") +
                " no time (nan or infinite) and " + (untimed == 1 ? "is" : "are") + " left out.");
    const VColladaSampler& sampler = untimed > 0 ? timed : samplerEntry->second;
    std::vector<double> output = sampler.mOutput;
    std::vector<double> inTangent = sampler.mInTangent;
    std::vector<double> outTangent = sampler.mOutTangent;
    const size_t curves = bindings.size();
    const size_t keys = sampler.mInput.size();
    const size_t expected = matrix ? keys : keys * curves;
    // Tangents written as control points: a time and a value for each key
    // and component, two numbers where a slope takes one.
    auto planar = [&](const std::vector<double>& tangents, int stride) {
        return !matrix && !tangents.empty() && tangents.size() == 2 * expected &&
               (stride == 2 || static_cast<size_t>(stride) == 2 * curves);
    };
    const bool inPoints = planar(inTangent, sampler.mInTangentStride);
    const bool outPoints = planar(outTangent, sampler.mOutTangentStride);
    if (valueScale != 1.0) {
        for (double& value : output)
            value *= valueScale;
        // The times of control points stay as they are.
        for (size_t k = inPoints ? 1 : 0; k < inTangent.size(); k += inPoints ? 2 : 1)
            inTangent[k] *= valueScale;
        for (size_t k = outPoints ? 1 : 0; k < outTangent.size(); k += outPoints ? 2 : 1)
            outTangent[k] *= valueScale;
    }
    mKeyRate.Add(sampler.mInput, sampler.mInputStep);
    const size_t outputCount = matrix ? output.size() / 16 : output.size();
    const size_t interpolations = sampler.mInterpolation.size();
    // One interpolation a key serves every component of the key.
    const bool keyInterpolation = !matrix && curves > 1 && interpolations == keys;
    auto differs = [expected](size_t count) { return count != 0 && count != expected; };
    if (outputCount != expected || (!inPoints && differs(inTangent.size())) ||
        (!outPoints && differs(outTangent.size())) || (!keyInterpolation && differs(interpolations))) {
        Warning("Number of outputs (" + std::to_string(outputCount) + ")," + " in tangents (" +
                std::to_string(inTangent.size()) + ")," + " out tangents (" + std::to_string(outTangent.size()) +
                ") " + " or interpolation (" + std::to_string(interpolations) + ")" + " not the number expected (" +
                std::to_string(expected) + ").");
    }
    const bool hasInterpolation = sampler.mHasInterpolation;
    const bool hasTangents = !inTangent.empty() || !outTangent.empty();
    const unsigned interpolation = hasInterpolation ? kVFCURVE_INTERPOLATION_CUBIC : kVFCURVE_INTERPOLATION_LINEAR;
    const unsigned tangentMode = hasInterpolation && hasTangents ? kVFCURVE_TANGEANT_USER : kVFCURVE_TANGEANT_AUTO;

    for (size_t c = 0; c < curves; ++c) {
        std::unique_ptr<VFCurve> curve(new VFCurve());
        curve->KeyModifyBegin();
        std::vector<int> keyOf(keys, -1);
        for (size_t i = 0; i < keys; ++i) {
            double value = 0.0;
            if (matrix) {
                if (16 * (i + 1) > output.size())
                    continue;
                const VQmtXMatrix transform = [&output, i]() {
                    VQmtXMatrix m;
                    double* cells = m;
                    for (int k = 0; k < 16; ++k)
                        cells[4 * (k % 4) + k / 4] = output[16 * i + static_cast<size_t>(k)];
                    return m;
                }();
                const VQmtVector4 part = c < 3 ? transform.GetT() : c < 6 ? transform.GetR() : transform.GetS();
                value = part[static_cast<int>(c % 3)];
            } else {
                const size_t at = i * curves + c;
                if (at >= output.size())
                    continue;
                value = output[at];
            }
            VTime time;
            time.SetSecondDouble(sampler.mInput[i]);
            const int key = curve->KeyAdd(time, nullptr);
            curve->KeySet(key, time, static_cast<float>(value), interpolation, tangentMode);
            keyOf[i] = key;
            Widen(time);
        }
        curve->KeyModifyEnd();
        const int keyCount = curve->KeyGetCount();
        if (hasInterpolation) {
            for (int i = 0; i < keyCount; ++i) {
                const size_t j = matrix || keyInterpolation ? static_cast<size_t>(i)
                                                            : static_cast<size_t>(i) * curves + c;
                if (j >= interpolations)
                    continue;
                const std::string& name = sampler.mInterpolation[j];
                if (name == "LINEAR")
                    curve->KeySetInterpolation(i, kVFCURVE_INTERPOLATION_LINEAR);
                else if (name == "STEP")
                    MakeStep(*curve, i);
                else if (name != "BEZIER")
                    Warning("this interpolation type is not supported: " + name + " It will be interpreted as BEZIER.");
            }
        }
        if (inPoints || outPoints) {
            for (int i = 0; i < keyCount; ++i) {
                const size_t j = 2 * (static_cast<size_t>(i) * curves + c);
                SetControlPoints(*curve, i, inPoints && j + 1 < inTangent.size() ? &inTangent[j] : nullptr,
                                 outPoints && j + 1 < outTangent.size() ? &outTangent[j] : nullptr);
            }
        } else if (hasTangents) {
            for (int i = 0; i < keyCount; ++i) {
                const size_t j = matrix ? static_cast<size_t>(i) : static_cast<size_t>(i) * curves + c;
                const double t = curve->KeyGetTime(i).GetSecondDouble();
                if (i >= 1) {
                    if (j >= inTangent.size())
                        continue;
                    const double span = t - curve->KeyGetTime(i - 1).GetSecondDouble();
                    const double weight = curve->KeyGetLeftTangeantWeight(i);
                    if (span > 0.0 && weight > 0.0)
                        curve->KeySetLeftDerivative(i, static_cast<float>(inTangent[j] / (span * weight)));
                }
                if (i + 1 < keyCount && j < outTangent.size()) {
                    const double span = curve->KeyGetTime(i + 1).GetSecondDouble() - t;
                    const double weight = curve->KeyGetRightTangeantWeight(i);
                    if (span > 0.0 && weight > 0.0) {
                        const double derivative = outTangent[j] / (span * weight);
                        curve->KeySetRightDerivative(i, static_cast<float>(derivative));
                        if (i >= 1 && derivative != static_cast<double>(curve->KeyGetLeftDerivative(i)))
                            curve->KeySetBreak(i, true);
                    }
                }
            }
        }
        if (keyCount == 0)
            continue;
        const CurveBinding& binding = bindings[c];
        if (binding.mStackValue >= 0) {
            mStackCurves[node][binding.mStackValue] = std::move(curve);
            // The finest that any of them writes: a time that one array
            // writes with more digits tells apart what another cannot.
            const auto known = mStackSteps.emplace(node, sampler.mInputStep);
            if (!known.second && sampler.mInputStep < known.first->second)
                known.first->second = sampler.mInputStep;
        } else if (binding.mSharedTarget >= 0) {
            SharedShape& shared = mSharedShapes[binding.mDirect];
            shared.mTargets = &mBuilt.mMorphTargets.find(path)->second;
            shared.mCurves[binding.mSharedTarget] = std::move(curve);
        } else if (binding.mDirect != nullptr) {
            binding.mDirect->CopyFrom(*curve, true);
        } else {
            Store(binding.mOwner, binding.mPropertyName, binding.mComponent, *curve);
        }
    }
    return true;
}

namespace {
// Keeps the entries of the keys kept: an array of width entries a key
// (when it holds exactly that many) loses those of the keys left out.
template <typename T>
void KeepTimedEntries(std::vector<T>& entries, const std::vector<double>& input)
{
    const size_t keys = input.size();
    if (keys == 0 || entries.size() % keys != 0)
        return;
    const size_t width = entries.size() / keys;
    size_t to = 0;
    for (size_t k = 0; k < keys; ++k) {
        if (!std::isfinite(input[k]))
            continue;
        for (size_t w = 0; w < width; ++w, ++to) {
            // An entry that stays in place is not moved onto itself.
            if (to != k * width + w)
                entries[to] = std::move(entries[k * width + w]);
        }
    }
    entries.resize(to);
}
} // namespace

size_t VColladaAnimationBuilder::UntimedKeys(const VColladaSampler& sampler, VColladaSampler& timed)
{
    const size_t untimed = static_cast<size_t>(std::count_if(
        sampler.mInput.begin(), sampler.mInput.end(), [](double time) { return !std::isfinite(time); }));
    if (untimed == 0)
        return 0;
    timed = sampler;
    KeepTimedEntries(timed.mOutput, sampler.mInput);
    KeepTimedEntries(timed.mInTangent, sampler.mInput);
    KeepTimedEntries(timed.mOutTangent, sampler.mInput);
    KeepTimedEntries(timed.mInterpolation, sampler.mInput);
    KeepTimedEntries(timed.mInput, sampler.mInput);
    return untimed;
}

void VColladaAnimationBuilder::Widen(VTime time)
{
    if (!mHasKeys) {
        mHasKeys = true;
        mStart = time;
        mStop = time;
    } else {
        if (time.GetSecondDouble() < mStart.GetSecondDouble())
            mStart = time;
        if (time.GetSecondDouble() > mStop.GetSecondDouble())
            mStop = time;
    }
}

void VColladaAnimationBuilder::Store(VQmtObject* owner, const std::string& name, int component, VFCurve& curve)
{
    if (owner == nullptr || name.empty())
        return;
    VQmtProperty property = owner->FindProperty(name.c_str(), true);
    if (!property.IsValid())
        return;
    VFCurveNode* curveNode = property.GetVFCurveNode(true);
    if (curveNode == nullptr)
        return;
    VFCurve* destination = nullptr;
    if (component < 0) {
        destination = curveNode->FCurveGet();
    } else if (VFCurveNode* child = curveNode->Get(component)) {
        destination = child->FCurveGet();
    }
    if (destination != nullptr)
        destination->CopyFrom(curve, true);
}

namespace {
// Whether two sample times are one key: closer than the rounding of a time
// written with six significant digits (and a microsecond besides) or with
// the digits the file writes its times with (step, the unit of their last
// digit), and never as far apart as a quarter of the plot period.
bool SameSample(VTime a, VTime b, VTime period, double step)
{
    const double seconds = a.GetSecondDouble();
    const double apart = std::fabs(b.GetSecondDouble() - seconds);
    double tolerance = 1e-6 + 5e-6 * std::fabs(seconds);
    // A little over half the step, so that two times written one step
    // apart stay two; without a plot period to bound it, not at all.
    if (period.Get() > 0)
        tolerance = std::min(std::max(tolerance, 0.5005 * step), 0.25 * period.GetSecondDouble());
    return apart <= tolerance;
}

// The nodes below the node, itself first, depth first: their order in the
// document.
void NodeOrder(VQmtNode* node, std::map<const VQmtNode*, size_t>& order)
{
    if (node == nullptr)
        return;
    order.emplace(node, order.size());
    for (int i = 0; i < node->GetChildCount(); ++i)
        NodeOrder(node->GetChild(i), order);
}
} // namespace

std::vector<VTime> VColladaAnimationBuilder::KeyTimes(const std::map<int, std::unique_ptr<VFCurve>>& curves,
                                                      VTime period, double step, size_t& keyCount)
{
    std::vector<VTime> all;
    for (const auto& curve : curves) {
        for (int k = 0; k < curve.second->KeyGetCount(); ++k)
            all.push_back(curve.second->KeyGetTime(k));
    }
    keyCount = all.size();
    std::sort(all.begin(), all.end());
    std::vector<VTime> times;
    for (const VTime& time : all) {
        if (times.empty() || !SameSample(times.back(), time, period, step))
            times.push_back(time);
    }
    return times;
}

std::vector<VTime> VColladaAnimationBuilder::PeriodTimes(const std::vector<VTime>& keys, VTime period, double step)
{
    std::vector<VTime> times;
    if (keys.empty() || period.Get() <= 0)
        return times;
    const VTime first = keys.front(), last = keys.back();
    // Counted in seconds, so that a span near the end of the time range
    // cannot wrap the sum of periods around.
    const double count = std::floor((last.GetSecondDouble() - first.GetSecondDouble()) / period.GetSecondDouble());
    if (!(count < 1e9))
        return times; // past any bound of the samples
    auto next = keys.begin();
    for (int64_t k = 1; static_cast<double>(k) <= count; ++k) {
        const uint64_t offset = static_cast<uint64_t>(period.Get()) * static_cast<uint64_t>(k);
        const VTime time = first + VTime(static_cast<int64_t>(offset));
        if (!(first < time && time < last))
            break;
        while (next != keys.end() && *next < time)
            ++next;
        // The file's time stands for a sample that rounding set apart from it.
        if ((next != keys.end() && SameSample(*next, time, period, step)) ||
            (next != keys.begin() && SameSample(*(next - 1), time, period, step)))
            continue;
        times.push_back(time);
    }
    return times;
}

void VColladaAnimationBuilder::SumSharedShapes()
{
    for (auto& entry : mSharedShapes) {
        const SharedShape& shared = entry.second;
        const std::vector<int>& shapes = shared.mTargets->mShapes;
        const int shape = shapes[static_cast<size_t>(shared.mCurves.begin()->first)];
        // The weights of the target's other places, as the channels hold
        // them (in percent).
        double still = 0.0;
        std::set<VTime> times;
        bool constant = true;
        for (size_t i = 0; i < shapes.size(); ++i) {
            if (shapes[i] != shape)
                continue;
            const auto curve = shared.mCurves.find(static_cast<int>(i));
            if (curve == shared.mCurves.end()) {
                still += 100.0 * shared.mTargets->mWeights[i];
                continue;
            }
            for (int k = 0; k < curve->second->KeyGetCount(); ++k)
                times.insert(curve->second->KeyGetTime(k));
            constant = constant && AllSteps(*curve->second);
        }
        VFCurve* destination = entry.first;
        if (shared.mCurves.size() == 1) {
            // One animated place: its curve, raised by the others' weights,
            // keeps its keys and tangents.
            VFCurve& curve = *shared.mCurves.begin()->second;
            curve.KeyModifyBegin();
            for (int k = 0; k < curve.KeyGetCount(); ++k)
                curve.KeySetValue(k, static_cast<float>(curve.KeyGetValue(k) + still));
            curve.KeyModifyEnd();
            destination->CopyFrom(curve, true);
            continue;
        }
        // Several: the sum at every key time of any of them, which is exact
        // between the keys when they are linear (or all steps).
        VFCurve sum;
        sum.KeyModifyBegin();
        for (const VTime& time : times) {
            double value = still;
            for (const auto& curve : shared.mCurves)
                value += curve.second->Evaluate(time);
            const int key = sum.KeyAdd(time, nullptr);
            sum.KeySet(key, time, static_cast<float>(value), kVFCURVE_INTERPOLATION_LINEAR, kVFCURVE_TANGEANT_AUTO);
            if (constant)
                MakeStep(sum, key);
        }
        sum.KeyModifyEnd();
        destination->CopyFrom(sum, true);
    }
    mSharedShapes.clear();
}

void VColladaAnimationBuilder::BakeStacks()
{
    SumSharedShapes();
    const VTime period = VFCURVE_GetPlotPeriod();
    // The stacks in document order, so that the bound below passes at the
    // same node in every read.
    std::map<const VQmtNode*, size_t> order;
    NodeOrder(mScene.GetRootNode(), order);
    struct Plan
    {
        VQmtNode* mNode;
        const VColladaStack* mStack;
        std::map<int, std::unique_ptr<VFCurve>>* mCurves;
        std::vector<VTime> mKeys;
        size_t mOrder;
        std::vector<std::vector<Piece>> mPieces;
        double mStep;
        // Every curve of the stack steps: the stack stands still between
        // its key times, which it is keyed at alone, with steps.
        bool mSteps;
    };
    std::vector<Plan> plans;
    size_t fileKeys = 0;
    bool anyKey = false;
    VTime first, last;
    for (auto& entry : mStackCurves) {
        const auto found = mBuilt.mStacks.find(entry.first);
        if (found == mBuilt.mStacks.end())
            continue;
        size_t keyCount = 0;
        const auto written = mStackSteps.find(entry.first);
        const double step = written != mStackSteps.end() ? written->second : 0.0;
        std::vector<VTime> keys = KeyTimes(entry.second, period, step, keyCount);
        if (keys.empty())
            continue;
        fileKeys += keyCount;
        first = anyKey ? std::min(first, keys.front()) : keys.front();
        last = anyKey ? std::max(last, keys.back()) : keys.back();
        anyKey = true;
        const auto position = order.find(entry.first);
        bool steps = true;
        for (const auto& curve : entry.second)
            steps = steps && AllSteps(*curve.second);
        plans.push_back(Plan{entry.first, &found->second, &entry.second, std::move(keys),
                             position != order.end() ? position->second : order.size(),
                             Pieces(found->second, entry.second), step, steps});
    }
    std::stable_sort(plans.begin(), plans.end(), [](const Plan& a, const Plan& b) {
        if (a.mOrder != b.mOrder)
            return a.mOrder < b.mOrder;
        return std::string(a.mNode->GetName()) < std::string(b.mNode->GetName());
    });
    // The samples between the file's keys (one per node of a stack's chain
    // and plot period) that the document may ask for: a number per key of
    // the file and the plot periods of the span of all keys, at least the
    // floor and at most the ceiling. Past it every stack keeps the file's
    // key times alone.
    bool sampled = anyKey && period.Get() > 0;
    if (sampled) {
        const double periods = (last.GetSecondDouble() - first.GetSecondDouble()) / period.GetSecondDouble();
        double budget = static_cast<double>(kSamplesPerKey) * static_cast<double>(fileKeys) + periods;
        budget = std::min(std::max(budget, static_cast<double>(kSamplesFloor)), static_cast<double>(kMaxSamples));
        double wanted = 0.0;
        for (const Plan& plan : plans) {
            if (plan.mSteps)
                continue;
            const double span = plan.mKeys.back().GetSecondDouble() - plan.mKeys.front().GetSecondDouble();
            double weight = 0.0;
            for (const std::vector<Piece>& run : plan.mPieces)
                weight += static_cast<double>(std::max<size_t>(1, run.size()));
            wanted += span / period.GetSecondDouble() * weight;
        }
        if (!(wanted <= budget)) {
            sampled = false;
            Warning(std::string("node ") + plans.front().mNode->GetName() +
                    ": the animated transforms of this node and of the others with stacks are keyed at the file's "
                    "key times alone: sampling them at every frame would make " +
                    std::to_string(static_cast<long long>(std::min(wanted, 1e18))) + " samples, more than the " +
                    std::to_string(static_cast<long long>(budget)) + " that the file's keys justify");
        }
    }
    for (Plan& plan : plans) {
        std::vector<VTime> times = plan.mKeys;
        if (sampled && !plan.mSteps) {
            const std::vector<VTime> extra = PeriodTimes(plan.mKeys, period, plan.mStep);
            times.insert(times.end(), extra.begin(), extra.end());
            std::sort(times.begin(), times.end());
        }
        Bake(*plan.mStack, *plan.mCurves, plan.mPieces, times, plan.mSteps);
    }
    mStackCurves.clear();
    mStackSteps.clear();
}

std::vector<std::vector<VColladaAnimationBuilder::Piece>>
VColladaAnimationBuilder::Pieces(const VColladaStack& stack, const std::map<int, std::unique_ptr<VFCurve>>& curves)
{
    const size_t count = stack.mElements.size();
    std::vector<bool> animated(count, false);
    for (const auto& curve : curves) {
        const size_t element = static_cast<size_t>(curve.first / 16);
        if (element < count)
            animated[element] = true;
    }
    std::vector<std::vector<Piece>> pieces(stack.mChain.size());
    for (size_t run = 0; run < pieces.size(); ++run) {
        const size_t begin = std::min(run < stack.mStarts.size() ? stack.mStarts[run] : count, count);
        const size_t end = std::min(run + 1 < stack.mStarts.size() ? stack.mStarts[run + 1] : count, count);
        bool stretch = false;
        for (size_t i = begin; i < end; ++i) {
            if (animated[i]) {
                Piece piece;
                piece.mElement = static_cast<int>(i);
                pieces[run].push_back(piece);
                stretch = false;
                continue;
            }
            if (!stretch)
                pieces[run].push_back(Piece());
            stretch = true;
            Piece& product = pieces[run].back();
            product.mProduct = product.mProduct * VColladaTransformStack::ElementMatrix(stack.mElements[i].mTag,
                                                                                        stack.mElements[i].mValues);
        }
    }
    return pieces;
}

void VColladaAnimationBuilder::Bake(const VColladaStack& stack, const std::map<int, std::unique_ptr<VFCurve>>& curves,
                                    const std::vector<std::vector<Piece>>& pieces, const std::vector<VTime>& times,
                                    bool steps)
{
    // One curve per node of the chain and per T, R and S component.
    const size_t links = stack.mChain.size();
    std::vector<std::unique_ptr<VFCurve>> baked;
    for (size_t k = 0; k < 9 * links; ++k) {
        baked.emplace_back(new VFCurve());
        baked.back()->KeyModifyBegin();
    }
    // The values of the animated elements alone change from sample to
    // sample: they start as the file gives them, and the curves set theirs.
    std::map<size_t, VColladaTransform> values;
    for (const auto& curve : curves) {
        const size_t element = static_cast<size_t>(curve.first / 16);
        if (element < stack.mElements.size())
            values.emplace(element, stack.mElements[element]);
    }
    std::vector<VQmtVector4> angles(links);
    bool firstTime = true;
    for (const VTime& time : times) {
        for (const auto& curve : curves) {
            const auto element = values.find(static_cast<size_t>(curve.first / 16));
            if (element != values.end())
                element->second.mValues[curve.first % 16] = curve.second->Evaluate(time);
        }
        for (size_t run = 0; run < links; ++run) {
            VQmtXMatrix product;
            for (const Piece& piece : pieces[run]) {
                if (piece.mElement < 0) {
                    product = product * piece.mProduct;
                } else {
                    const VColladaTransform& element = values.at(static_cast<size_t>(piece.mElement));
                    product = product * VColladaTransformStack::ElementMatrix(element.mTag, element.mValues);
                }
            }
            VQmtVector4 rotation = product.GetR();
            if (!firstTime)
                rotation = VColladaTransformStack::NearestAngles(rotation, angles[run]);
            angles[run] = rotation;
            const VQmtVector4 parts[3] = {product.GetT(), rotation, product.GetS()};
            for (int p = 0; p < 3; ++p) {
                for (int c = 0; c < 3; ++c) {
                    VFCurve& out = *baked[9 * run + static_cast<size_t>(3 * p + c)];
                    const int key = out.KeyAdd(time, nullptr);
                    out.KeySet(key, time, static_cast<float>(parts[p][c]), kVFCURVE_INTERPOLATION_LINEAR,
                               kVFCURVE_TANGEANT_AUTO);
                    if (steps)
                        MakeStep(out, key);
                }
            }
        }
        Widen(time);
        firstTime = false;
    }
    const char* properties[3] = {"Lcl Translation", "Lcl Rotation", "Lcl Scaling"};
    for (size_t run = 0; run < links; ++run) {
        for (int p = 0; p < 3; ++p) {
            for (int c = 0; c < 3; ++c) {
                VFCurve& curve = *baked[9 * run + static_cast<size_t>(3 * p + c)];
                curve.KeyModifyEnd();
                Store(stack.mChain[run], properties[p], c, curve);
            }
        }
    }
}
