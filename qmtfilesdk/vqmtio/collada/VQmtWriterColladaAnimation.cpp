// The keys of the current take as animations, and the sampled matrices.

#include "vqmtio/collada/VQmtWriterCollada.h"

#include <libxml/xmlsave.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "base/core/QmtSdkMemory.h"
#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "base/math/VPLRotationOrder.h"
#include "base/math/VQmtXMatrix.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeWalk.h"
#include "vqmtio/collada/VColladaAim.h"
#include "vqmtio/collada/VColladaReadUtilities.h"
#include "vqmtio/collada/VColladaWriteUtilities.h"
#include "vqmtio/collada/VColladaWriterHelpers.h"


using namespace colladawriter;

// Each node is handled on its own by ExportOwnAnimation, so no state passes from parent to child
// here beyond the writer's maps and the set of written curves.
void VQmtWriterCollada::ExportAnimation(VQmtNode* node)
{
    // Parents first, without recursion: a hierarchy may be as deep as the
    // file it came from.
    VQmtNodeWalk::PreOrder(
        node, [this](VQmtNode* each) { ExportOwnAnimation(each); });
}

// Collects the node's curves under one animation element: transform, aim, visibility, morph
// weights, then light or camera. It relies on the id maps (mViewIds, mMorphIds, mAttributeIds)
// already being filled, since a node missing from a map has that part skipped.
void VQmtWriterCollada::ExportOwnAnimation(VQmtNode* node)
{
    // The element belongs to no tree while it is being filled. If nothing gets written into it,
    // the holder frees it on return and the document gains no empty animation.
    XmlNodeHeld held(xmlNewDocNode(mDocument, nullptr, X("animation"), nullptr), xmlFreeNode);
    xmlNode* animation = held.get();
    const std::string nodeId = NodeId(node);
    if (!mSingleMatrix) {
        VQmtProperty* properties[3] = {&node->LclTranslation, &node->LclRotation, &node->LclScaling};
        for (int p = 0; p < 3; ++p) {
            for (int axis = 0; axis < 3; ++axis) {
                // Translation and scale are one element each, so the member picks the axis;
                // rotation has one element per axis, so the sid picks the axis and the member is
                // the same ANGLE for all three.
                const std::string sid = p == 0 ? "translate" : p == 1 ? kRotateSid[axis] : "scale";
                VFCurve* curve = properties[p]->GetVFCurve(kChannel[axis]);
                // A value the take holds all along, other than the element's,
                // is one key.
                VFCurve held;
                if (HeldApart(*properties[p], axis)) {
                    held.KeyModifyBegin();
                    const int key = held.KeyAdd(VTime(0), nullptr);
                    held.KeySet(key, VTime(0), curve->GetValue(), kVFCURVE_INTERPOLATION_LINEAR);
                    held.KeyModifyEnd();
                    // The pointer now refers to a curve local to this pass of the loop, so
                    // ExportCurve has to use it before the pass ends.
                    curve = &held;
                }
                ExportCurve(animation, curve, nodeId, sid, p == 1 ? "ANGLE" : kChannel[axis], 1.0);
            }
        }
    } else if (WritesMatrix(node) && (AnyAnimated(node->LclTranslation) || AnyAnimated(node->LclRotation) ||
                                      AnyAnimated(node->LclScaling))) {
        ExportMatrixAnimation(animation, node, nodeId);
        // The matrices stand in for all nine channels, so their curves are marked here; otherwise
        // WarnUnwrittenAnimation would report them as lost. A channel without a curve puts a null
        // in the set, which matches nothing because AddAnimatedCurves collects no null. When the
        // node's transform is not written as a matrix, the curves stay unmarked and the warning
        // names them.
        for (VQmtProperty* property : {&node->LclTranslation, &node->LclRotation, &node->LclScaling})
            for (const char* channel : kChannel)
                mWrittenCurves.insert(property->GetVFCurve(channel));
    }
    // The aim of a camera or light follows its target frame by frame.
    const auto view = mViewIds.find(node);
    if (view != mViewIds.end() && mAimed.count(node) != 0) {
        // The aim depends on more than this node's own curves, so the movement of each node in
        // this list is checked, and the list also sets the time span that is sampled. If none of
        // them is animated, no aim animation is written.
        const std::vector<VQmtNode*> moving = VColladaAim::MovingNodes(node);
        bool moves = false;
        for (VQmtNode* each : moving)
            moves = moves || AnyAnimated(each->LclTranslation) || AnyAnimated(each->LclRotation) ||
                    AnyAnimated(each->LclScaling);
        if (moves) {
            ExportSampledMatrices(animation, node, moving, view->second, "aim", [node](VTime time) {
                VQmtXMatrix turn;
                // A frame where the node meets its target keeps its own
                // rotation.
                if (!VColladaAim::Turn(node, true, time, turn))
                    turn.SetIdentity();
                return turn;
            });
        }
    }
    ExportCurve(animation, node->Visibility.GetVFCurve(), nodeId, "visibility", "", 1.0);
    auto morph = mMorphIds.find(node);
    VQmtGeometry* geometry = dynamic_cast<VQmtGeometry*>(node->GetNodeAttribute());
    if (morph != mMorphIds.end() && geometry != nullptr) {
        // A weight is addressed by its target's place among those written.
        const std::vector<int>& shapes = mMorphShapes[node];
        // The index m, not the shape's own number, goes into the target: if shapes 0 and 2 were
        // written, shape 2 is addressed as weights(1). Dividing by 100 turns a percentage into a
        // fraction, so a channel value of 50 is written as 0.5.
        for (size_t m = 0; m < shapes.size(); ++m)
            ExportCurve(animation, geometry->GetShapeChannel(shapes[m], false, nullptr), morph->second, "weights",
                        std::to_string(m), 100.0, true);
    }
    auto attribute = mAttributeIds.find(node);
    // An empty id means that no element was written for the attribute, so there is nothing for a
    // channel to target.
    if (attribute != mAttributeIds.end() && !attribute->second.empty()) {
        const std::string& id = attribute->second;
        if (VQmtLight* light = node->GetLight()) {
            const char* const members[3] = {"R", "G", "B"};
            for (int c = 0; c < 3; ++c)
                ExportCurve(animation, light->Color.GetVFCurve(kChannel[c]), id, "color", members[c], 1.0);
            // Intensity is a percentage in the scene, so 100 is written as 1.0. The cone angle
            // below is written for spot lights only; on another light its curve stays unmarked and
            // ends up in the warnings.
            ExportCurve(animation, light->Intensity.GetVFCurve(), id, "intensity", "", 100.0);
            if (light->GetLightType() == VQmtLight::eSpot)
                ExportCurve(animation, light->ConeAngle.GetVFCurve(), id, "angle", "", 1.0);
        } else if (VQmtCamera* camera = node->GetCamera()) {
            // The curves of the fields of view that the camera's element holds.
            if (camera->GetProjectionType() == VQmtCamera::ePerspective) {
                // The aperture mode decides which field of view properties are in force, and the
                // sids used here must be those of the elements that the camera's optics hold.
                // Curves of properties that the mode does not use are not marked as written.
                switch (camera->GetApertureMode()) {
                case VQmtCamera::eHorizAndVert:
                    ExportCurve(animation, camera->FieldOfViewX.GetVFCurve(), id, "xfov", "", 1.0);
                    ExportCurve(animation, camera->FieldOfViewY.GetVFCurve(), id, "yfov", "", 1.0);
                    break;
                case VQmtCamera::eHorizontal:
                    ExportCurve(animation, camera->FieldOfView.GetVFCurve(), id, "xfov", "", 1.0);
                    break;
                case VQmtCamera::eVertical:
                    ExportCurve(animation, camera->FieldOfView.GetVFCurve(), id, "yfov", "", 1.0);
                    break;
                case VQmtCamera::eFocalLength: {
                    // Collada has no focal length: its curve becomes one of
                    // the horizontal field of view, which the element holds.
                    VFCurve* focalLength = camera->FocalLength.GetVFCurve();
                    if (focalLength == nullptr || focalLength->KeyGetCount() < 2)
                        break;
                    VFCurve fieldOfView;
                    ConvertFocalLengthCurveToFOV(fieldOfView, *focalLength, *camera);
                    // ExportCurve marks only the curve it is given, which here is the temporary
                    // one. The focal length curve is marked by hand so that it is not also
                    // reported as unwritten.
                    mWrittenCurves.insert(focalLength);
                    AddNotificationWarning("Camera Focal Length converted to Field Of View");
                    ExportCurve(animation, &fieldOfView, id, "xfov", "", 1.0);
                    break;
                }
                default:
                    break;
                }
            }
            // The roll belongs to the view node rather than to the camera element, so its channel
            // targets that node's id. A scale of -1 negates the tangent values together with the
            // key values: a roll of 30 degrees and its slope both change sign.
            auto view = mViewIds.find(node);
            if (view != mViewIds.end())
                // The roll turns about +Z by the negated angle.
                ExportCurve(animation, camera->Roll.GetVFCurve(), view->second, "roll", "ANGLE", -1.0);
        }
    }
    // This has to come after every export above, because it reports whatever is not yet in
    // mWrittenCurves.
    WarnUnwrittenAnimation(node);
    // The element is null if libxml2 could not allocate it, and has no children if no curve was
    // written. Only an element with content gets an id and a place in the library, so a scene
    // without animation does not ask for the library here.
    if (animation != nullptr && animation->children != nullptr) {
        const std::string id = MakeId(nodeId + "-anim");
        Attribute(animation, "id", id);
        Attribute(animation, "name", id);
        Adopt(Library(mAnimations, "library_animations"), held);
    }
}

namespace {
// Adds the curves of a curve node and its channels that have keys.
void AddAnimatedCurves(VFCurveNode* curveNode, std::vector<VFCurve*>& curves, int depth = 0)
{
    // The depth limit ends the recursion nine levels down, counting the starting node as the
    // first, whatever the curve nodes contain.
    if (curveNode == nullptr || depth > 8)
        return;
    VFCurve* curve = curveNode->FCurveGet();
    // One key is enough to count as animation here, the same threshold that ExportCurve uses for
    // writing a curve.
    if (curve != nullptr && curve->KeyGetCount() > 0)
        curves.push_back(curve);
    for (int i = 0; i < curveNode->GetCount(); ++i)
        AddAnimatedCurves(curveNode->Get(i), curves, depth + 1);
}
} // namespace

// Walks every property of the node and of its attribute, nested ones included, and compares their
// keyed curves with mWrittenCurves. It gives one warning per property, however many of its
// channels are affected.
void VQmtWriterCollada::WarnUnwrittenAnimation(VQmtNode* node)
{
    // The second entry is null for a node without an attribute, and the loop passes over it.
    VQmtObject* const owners[2] = {node, node->GetNodeAttribute()};
    for (VQmtObject* owner : owners) {
        if (owner == nullptr)
            continue;
        const VQmtPropertyHandle& root = owner->GetRootProperty().GetPropertyHandle();
        for (VQmtPropertyHandle h = root.GetFirstDescendent(); h.Valid(); h = root.GetNextDescendent(h)) {
            VQmtProperty property(h);
            std::vector<VFCurve*> curves;
            AddAnimatedCurves(property.GetVFCurveNode(false, nullptr), curves);
            // One unwritten channel is enough: if X and Y were written and Z was not, the whole
            // property is named. A property without keyed curves gives an empty list, for which
            // any_of is false.
            const bool lost = std::any_of(curves.begin(), curves.end(),
                                          [this](VFCurve* curve) { return mWrittenCurves.count(curve) == 0; });
            if (lost)
                AddNotificationWarning("The animation of " + std::string(property.GetNameText()) + " of " +
                                       (owner == node ? "node " : "the attribute of node ") + node->GetName() +
                                       " is not written: Collada holds no such animation.");
        }
    }
}

// Works in two passes: first every key with its converted value, then the user tangents. The
// second pass addresses keys of both curves by the same index, so fieldOfView should come in
// without keys of its own.
int VQmtWriterCollada::ConvertFocalLengthCurveToFOV(VFCurve& fieldOfView, VFCurve& focalLength,
                                                    const VQmtCamera& camera)
{
    auto angle = [&camera](double focal) { return camera.ComputeFieldOfView(focal); };
    fieldOfView.SetValue(static_cast<float>(angle(focalLength.GetValue())));
    const int count = focalLength.KeyGetCount();
    fieldOfView.KeyModifyBegin();
    for (int i = 0; i < count; ++i) {
        const VTime time = focalLength.KeyGetTime(i);
        const int key = fieldOfView.KeyAdd(time, &focalLength, i);
        const double focal = focalLength.KeyGetValue(i);
        fieldOfView.KeySetValue(key, static_cast<float>(angle(focal)));
    }
    fieldOfView.KeyModifyEnd();
    // User tangents follow the values: the slope of the field of view over
    // the same step of the tangent.
    for (int i = 0; i < count && i < fieldOfView.KeyGetCount(); ++i) {
        // Only cubic keys with user tangents carry slopes set by hand; the slopes of other keys
        // are not converted here.
        if (focalLength.KeyGetInterpolation(i) != kVFCURVE_INTERPOLATION_CUBIC ||
            (focalLength.KeyGetTangeantMode(i, false) & kVFCURVE_TANGEANT_USER) == 0)
            continue;
        const double focal = focalLength.KeyGetValue(i);
        const double t = focalLength.KeyGetTime(i).GetSecondDouble();
        // The two slopes differ where the focal length's do not: the key
        // holds both.
        if (i > 0 && i + 1 < count)
            fieldOfView.KeySetBreak(i, true);
        if (i + 1 < count) {
            // The step is the time from the key to its tangent's control point. With keys at 1 s
            // and 4 s and a weight of one third, h is 1 s. The field of view is not linear in the
            // focal length, so the slope is taken across this whole step: with a focal length of
            // 50 and a slope of 10 it is angle(60) - angle(50) per second. At the same weight, the
            // new control point is then the converted old one.
            const double h = focalLength.KeyGetRightTangeantWeight(i) *
                             (focalLength.KeyGetTime(i + 1).GetSecondDouble() - t);
            // A zero weight or two keys at one time give no step to divide by, so the slope is
            // left as it is.
            if (h > 0.0)
                fieldOfView.KeySetRightDerivative(
                    i, static_cast<float>(
                           (angle(focal + focalLength.KeyGetRightDerivative(i) * h) - angle(focal)) / h));
        }
        if (i > 0) {
            // The mirror of the right side: the step runs back towards the previous key, so the
            // earlier value is the focal length less slope times step. The first key has no
            // previous key and is skipped.
            const double h = focalLength.KeyGetLeftTangeantWeight(i) *
                             (t - focalLength.KeyGetTime(i - 1).GetSecondDouble());
            if (h > 0.0)
                fieldOfView.KeySetLeftDerivative(
                    i, static_cast<float>((angle(focal) - angle(focal - focalLength.KeyGetLeftDerivative(i) * h)) / h));
        }
    }
    return count;
}

// The matrix is relative to the parent, so only the node's own curves set the span to sample; a
// moving parent is sampled for its own element.
void VQmtWriterCollada::ExportMatrixAnimation(xmlNode* parent, VQmtNode* node, const std::string& nodeId)
{
    ExportSampledMatrices(parent, node, {node}, nodeId, "matrix",
                          [this, node](VTime time) { return LocalMatrix(node, time); });
}

// Turns a function of time into an animation of whole matrices: finds the time span, samples it,
// then writes the sources, sampler and channel. It does not touch mWrittenCurves, so a caller
// whose matrices replace curves must mark them itself.
void VQmtWriterCollada::ExportSampledMatrices(xmlNode* parent, VQmtNode* node, const std::vector<VQmtNode*>& moving,
                                              const std::string& ownerId, const std::string& sid,
                                              const std::function<VQmtXMatrix(VTime)>& sample)
{
    // The span of the keys of the moving nodes' transform curves, and time 0.
    double first = 0.0, last = 0.0;
    // Both ends start at 0, so time 0 is always inside the span: keys from 2 s to 5 s give 0 to 5,
    // and keys from -2 s to -1 s give -2 to 0. Only the first and last key of each curve are
    // looked at, which relies on keys being in time order.
    for (VQmtNode* each : moving) {
        for (VQmtProperty* property : {&each->LclTranslation, &each->LclRotation, &each->LclScaling}) {
            for (const char* channel : kChannel) {
                VFCurve* curve = property->GetVFCurve(channel);
                const int keys = curve != nullptr ? curve->KeyGetCount() : 0;
                if (keys == 0)
                    continue;
                first = std::fmin(first, curve->KeyGetTime(0).GetSecondDouble());
                last = std::fmax(last, curve->KeyGetTime(keys - 1).GetSecondDouble());
            }
        }
    }
    // One sample a frame from the earlier of time 0 and the first key up to
    // the last key, which is sampled too; a long animation at a fine frame
    // rate is cut rather than made huge.
    const double span = last - first;
    const double kMaxSamples = 1000000.0;
    // The small tolerance keeps a span of whole frames from losing its last one to rounding: 1 s
    // at 30 frames a second may divide to just under 30, yet must give 31 samples, both ends
    // included.
    double samples = std::floor(span / mFramePeriod + 1e-6) + 1.0;
    // Written as a negation so that a count that is not a number is cut as well, before it is
    // converted to an integer for the loop.
    if (!(samples <= kMaxSamples)) {
        AddNotificationWarning("The matrix animation of node " + std::string(node->GetName()) + " is cut to " +
             std::to_string(static_cast<long>(kMaxSamples)) + " frames.");
        samples = kMaxSamples;
    }
    std::vector<double> times;
    std::vector<VQmtXMatrix> matrices;
    for (long i = 0; i < static_cast<long>(samples); ++i) {
        // Each time is computed from the frame index instead of by adding periods up, so rounding
        // errors do not build up over a long animation.
        const double seconds = first + static_cast<double>(i) * mFramePeriod;
        VTime time;
        time.SetSecondDouble(seconds);
        times.push_back(seconds);
        matrices.push_back(sample(time));
    }
    // The last key falls between two frames: it is sampled as well.
    if (!times.empty() && last - times.back() > 1e-9) {
        VTime time;
        time.SetSecondDouble(last);
        times.push_back(last);
        matrices.push_back(sample(time));
    }
    xmlNode* animation = Child(parent, "animation");
    const std::string base = MakeId(ownerId + "-Matrix-animation");
    const std::string input = base + "-input", output = base + "-output-transform",
                      interpolation = MakeId(ownerId + "-Interpolations"), sampler = base + "-transform";
    // Three of these ids are made by adding a suffix to a unique base and did not come from
    // MakeId, so they are recorded here to keep later ids from repeating them.
    for (const std::string& id : {input, output, interpolation, sampler})
        mIds.insert(id);
    DAE_ExportSource14(animation, input.c_str(), std::vector<std::string>{"TIME"}, times, true);
    DAE_ExportSource14(animation, output.c_str(), matrices);
    // There is one interpolation name per sample, as the sampler pairs its inputs entry by entry;
    // times, matrices and names must have the same length.
    DAE_ExportSource14(animation, interpolation.c_str(), std::vector<std::string>(times.size(), "LINEAR"), "name",
                       true);
    xmlNode* samplerElement = Child(animation, "sampler");
    Attribute(samplerElement, "id", sampler);
    DAE_AddInput14(samplerElement, "INPUT", input.c_str(), -1, -1);
    DAE_AddInput14(samplerElement, "OUTPUT", output.c_str(), -1, -1);
    DAE_AddInput14(samplerElement, "INTERPOLATION", interpolation.c_str(), -1, -1);
    xmlNode* channel = Child(animation, "channel");
    Attribute(channel, "source", "#" + sampler);
    // No member follows the sid, so the channel drives the whole matrix. The sid must be the one
    // that the matrix element of the owner carries, such as "arm/matrix".
    Attribute(channel, "target", ownerId + "/" + sid);
}

// Writes the keys with their tangents as Bezier control points. The scale divides values and
// slopes alike but never times, so it must not be zero.
void VQmtWriterCollada::ExportCurve(xmlNode* parent, VFCurve* curve, const std::string& owner, const std::string& sid,
                                    const std::string& member, double scale, bool indexed)
{
    // A single key is enough to be written, which the held values of ExportOwnAnimation need. A
    // curve without keys is left unmarked as well as unwritten.
    if (curve == nullptr || curve->KeyGetCount() == 0)
        return;
    mWrittenCurves.insert(curve);
    const int count = curve->KeyGetCount();
    // Times and values have one entry per key, while in and out have two, a time and then a value,
    // matching the X and Y parameters of their sources.
    std::vector<double> times, values, in, out;
    std::vector<std::string> interpolations;
    bool stepsToNext = false;
    for (int i = 0; i < count; ++i)
        times.push_back(curve->KeyGetTime(i).GetSecondDouble());
    // Each tangent is a Bezier control point, a time and a value: a third
    // of the span to the neighbouring key (its weight's share of it) away
    // from the key along the key's slope on that side. The end keys reach
    // towards their one neighbour on both sides.
    auto span = [&times, count](int from, int to) {
        // With a single key the neighbour's index would be 1 or -1, outside the list. The count is
        // tested before either index is used, and the tangents then have no length.
        return count > 1 ? std::fabs(times[static_cast<size_t>(to)] - times[static_cast<size_t>(from)]) : 0.0;
    };
    for (int i = 0; i < count; ++i) {
        const double time = times[static_cast<size_t>(i)];
        const double value = curve->KeyGetValue(i);
        values.push_back(value / scale);
        // For keys at 0 s and 3 s with weights of one third, both lengths are 1 s. If the first
        // key has value 0 and a slope of 2 on both sides, its control points are (-1, -2) and (1,
        // 2).
        const double before = curve->KeyGetLeftTangeantWeight(i) * span(i == 0 ? 1 : i - 1, i);
        const double after = curve->KeyGetRightTangeantWeight(i) * span(i, i + 1 == count ? i - 1 : i + 1);
        in.push_back(time - before);
        in.push_back((value - curve->KeyGetLeftDerivative(i) * before) / scale);
        out.push_back(time + after);
        out.push_back((value + curve->KeyGetRightDerivative(i) * after) / scale);
        const unsigned int kind = curve->KeyGetInterpolation(i);
        // The last key has no next key whose value it could take, so its mode does not matter
        // here.
        stepsToNext = stepsToNext || (kind == kVFCURVE_INTERPOLATION_CONSTANT && i + 1 < count &&
                                      curve->KeyGetConstantMode(i) == kVFCURVE_CONSTANT_NEXT);
        interpolations.push_back(kind == kVFCURVE_INTERPOLATION_CONSTANT ? "STEP"
                                 : kind == kVFCURVE_INTERPOLATION_LINEAR ? "LINEAR"
                                                                         : "BEZIER");
    }
    xmlNode* animation = Child(parent, "animation");
    // Gives "arm/translate.X" with a member, "arm/visibility" without one, and the
    // "owner-weights(1)" form for a morph weight, whose values form an array inside a source
    // rather than an element with a sid.
    const std::string target = indexed ? owner + "-" + sid + "(" + member + ")"
                                       : owner + "/" + sid + (member.empty() ? "" : "." + member);
    // A Collada step holds its key's value until the next key.
    if (stepsToNext)
        AddNotificationWarning("The animation " + target +
                               " has steps that take the next key's value: they are written as steps that hold "
                               "their own key's value until the next key.");
    // The ids name the owner, the sid, the part and the member
    // ("arm-translate-animation-inputX").
    const std::string base = owner + "-" + sid + "-animation";
    // MakeId may change a name that is already taken, so the inputs and the channel below must use
    // the returned ids and not rebuild them from the base. The member keeps the ids of the axes of
    // one element apart.
    const std::string input = MakeId(base + "-input" + member), output = MakeId(base + "-output" + member),
                      inTangent = MakeId(base + "-intan" + member), outTangent = MakeId(base + "-outtan" + member),
                      interpolation = MakeId(base + "-interpolation" + member), sampler = MakeId(base + member);
    DAE_ExportSource14(animation, input.c_str(), std::vector<std::string>{"TIME"}, times, true);
    // The output's parameter is named by the member it animates (X, ANGLE,
    // R...), as readers bind it; a value of no member is a VALUE.
    const std::string parameter = member.empty() || indexed ? std::string("VALUE") : member;
    DAE_ExportSource14(animation, output.c_str(), std::vector<std::string>{parameter}, values, true);
    DAE_ExportSource14(animation, inTangent.c_str(), std::vector<std::string>{"X", "Y"}, in, true);
    DAE_ExportSource14(animation, outTangent.c_str(), std::vector<std::string>{"X", "Y"}, out, true);
    DAE_ExportSource14(animation, interpolation.c_str(), interpolations, "name", true);
    xmlNode* samplerElement = Child(animation, "sampler");
    Attribute(samplerElement, "id", sampler);
    DAE_AddInput14(samplerElement, "INPUT", input.c_str(), -1, -1);
    DAE_AddInput14(samplerElement, "OUTPUT", output.c_str(), -1, -1);
    DAE_AddInput14(samplerElement, "IN_TANGENT", inTangent.c_str(), -1, -1);
    DAE_AddInput14(samplerElement, "OUT_TANGENT", outTangent.c_str(), -1, -1);
    DAE_AddInput14(samplerElement, "INTERPOLATION", interpolation.c_str(), -1, -1);
    xmlNode* channel = Child(animation, "channel");
    Attribute(channel, "source", "#" + sampler);
    Attribute(channel, "target", target);
}
