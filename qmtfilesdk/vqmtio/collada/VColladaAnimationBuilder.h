#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/math/VQmtXMatrix.h"
#include "base/time/VTime.h"
#include "vqmtio/collada/VColladaKeyRate.h"
#include "vqmtio/collada/VColladaModel.h"
#include "vqmtio/collada/VColladaSceneBuilder.h"

class VFCurve;
class VQmtNode;
class VQmtObject;
class VQmtScene;

// Turns the model's animations into curves of the scene's current take,
// after the scene builder made the nodes, cameras, lights and shapes that
// the channels address. Each channel's target names a node's transform
// element by its sid ("Box/translate.X", "Box/rotateY.ANGLE", a matrix by
// whatever sid it has), a camera's or light's parameter ("light1/color"),
// or a morph weight ("morph1-weights(0)"). The span of every key read is
// kept for the take and the timeline.
class VColladaAnimationBuilder
{
public:
    VColladaAnimationBuilder(VQmtScene& scene, const VColladaBuiltScene& built);
    ~VColladaAnimationBuilder();

    VColladaAnimationBuilder(const VColladaAnimationBuilder&) = delete;
    VColladaAnimationBuilder& operator=(const VColladaAnimationBuilder&) = delete;

    // False when a morph-weight channel names a weight source that no
    // instanced morph has.
    bool Build(const VColladaAnimation& animation);

    const std::vector<VColladaMessage>& GetMessages() const { return mMessages; }
    // Whether any key was read, and the span of the keys.
    bool HasKeys() const { return mHasKeys; }
    VTime GetStart() const { return mStart; }
    VTime GetStop() const { return mStop; }
    // The key times of every channel that made curves, for the rate they
    // are spaced at.
    VColladaKeyRate& GetKeyRate() { return mKeyRate; }

    // Turns the channels that animate elements of stacks that nodes do not
    // hold as they stand into keys of the nodes' T, R and S: the stack is
    // composed at each key time of its channels and at each plot period
    // between them, so every frame lands where the file puts it; a stack
    // whose channels all step is keyed with steps at its key times alone,
    // where it stands still between them. Times that
    // only rounding sets apart are one key, at the file's time. The samples
    // between the file's keys are bounded for the whole document (see
    // kSamplesPerKey); past the bound the stacks keep the file's key times
    // alone, with one warning. The weight curve of a morph target that the
    // file lists more than once becomes the sum of its weights there. Called
    // once, after every animation is built.
    void BakeStacks();

    // The samples between the file's keys that a document may make: this
    // many per key of its stacks' channels plus the plot periods of the span
    // of those keys, at least the floor and at most the ceiling. A sample is
    // one node of a stack's chain at one time (nine keys), weighed by the
    // factors it composes there (see Piece), at least one.
    static const long kSamplesPerKey = 32;
    static const long kSamplesFloor = 100000;
    static const long kMaxSamples = 250000;

    // Splits a channel target: id (kept when the target has neither '/'
    // nor '.'/'(' to split at), path, member and rest.
    static void SplitReferenceTarget(const std::string& target, std::string& id, std::string& path, std::string& member,
                                     std::string& rest);

    // One factor of a node's run of stack elements as a sample composes
    // it: an element that channels animate, or the product of a stretch of
    // elements that none animates, made once for every sample.
    struct Piece
    {
        int mElement = -1; // the animated element; -1 for a stretch's product
        VQmtXMatrix mProduct;
    };
    // The factors of each node of the stack's chain, outermost first; the
    // curves are those of its animated values (element index * 16 + value
    // index).
    static std::vector<std::vector<Piece>> Pieces(const VColladaStack& stack,
                                                  const std::map<int, std::unique_ptr<VFCurve>>& curves);

private:
    bool BuildChannel(const VColladaAnimation& animation, const VColladaChannel& channel);
    // The keys of the sampler without a finite time, counted; when there are
    // any, timed is the sampler without them.
    static size_t UntimedKeys(const VColladaSampler& sampler, VColladaSampler& timed);
    // Widens the span of the keys read by a key time.
    void Widen(VTime time);
    // Replaces the curve of a property (the component's child channel, or
    // the property's own curve for -1) by a copy of the curve.
    static void Store(VQmtObject* owner, const std::string& property, int component, VFCurve& curve);
    // The key times of a stack's curves in order, those that only rounding
    // sets apart taken once (the earliest kept); step: the unit of the last
    // digit of the times as the file writes them (0 when unknown);
    // keyCount: the keys of the curves together.
    static std::vector<VTime> KeyTimes(const std::map<int, std::unique_ptr<VFCurve>>& curves, VTime period, double step,
                                       size_t& keyCount);
    // The plot periods from the first key time to the last, but for those
    // that only rounding sets apart from a key time.
    static std::vector<VTime> PeriodTimes(const std::vector<VTime>& keys, VTime period, double step);
    // Gives each shape of a target listed more than once the sum of the
    // target's weights: its curves where channels animate them, else its
    // weight in the file.
    void SumSharedShapes();
    // Composes the stack at each time and keys the T, R and S of each node
    // of its chain there: linear keys, or steps.
    void Bake(const VColladaStack& stack, const std::map<int, std::unique_ptr<VFCurve>>& curves,
              const std::vector<std::vector<Piece>>& pieces, const std::vector<VTime>& times, bool steps);

    void Warning(const std::string& text) { mMessages.push_back(VColladaMessage{false, text}); }
    void Error(const std::string& text) { mMessages.push_back(VColladaMessage{true, text}); }

    VQmtScene& mScene;
    const VColladaBuiltScene& mBuilt;
    std::vector<VColladaMessage> mMessages;
    // The curves read for the values of stack elements: by the node that
    // holds the stack, by element index * 16 + value index.
    std::map<VQmtNode*, std::map<int, std::unique_ptr<VFCurve>>> mStackCurves;
    // By the same node: the finest unit of the last digit with which the
    // times of those curves are written (their channels' INPUT arrays).
    std::map<VQmtNode*, double> mStackSteps;
    // The curves read for the weights of a target listed more than once: by
    // the shape's channel, by the position in the file's list of targets.
    struct SharedShape
    {
        const VColladaBuiltScene::MorphTargets* mTargets = nullptr;
        std::map<int, std::unique_ptr<VFCurve>> mCurves;
    };
    std::map<VFCurve*, SharedShape> mSharedShapes;
    bool mHasKeys = false;
    VColladaKeyRate mKeyRate;
    VTime mStart;
    VTime mStop;
};
