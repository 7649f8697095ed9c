#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/time/VTime.h"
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

    // Turns the channels that animate elements of stacks that nodes do not
    // hold as they stand into keys of the nodes' T, R and S: the stack is
    // composed at each key time of its channels and at each plot period
    // between them, so every frame lands where the file puts it. Called
    // once, after every animation is built.
    void BakeStacks();

    // Splits a channel target: id (kept when the target has neither '/'
    // nor '.'/'(' to split at), path, member and rest.
    static void SplitReferenceTarget(const std::string& target, std::string& id, std::string& path,
                                     std::string& member, std::string& rest);

private:
    bool BuildChannel(const VColladaAnimation& animation, const VColladaChannel& channel);
    // Widens the span of the keys read by a key time.
    void Widen(VTime time);
    // Replaces the curve of a property (the component's child channel, or
    // the property's own curve for -1) by a copy of the curve.
    static void Store(VQmtObject* owner, const std::string& property, int component, VFCurve& curve);

    void Warning(const std::string& text) { mMessages.push_back(VColladaMessage{false, text}); }
    void Error(const std::string& text) { mMessages.push_back(VColladaMessage{true, text}); }

    VQmtScene& mScene;
    const VColladaBuiltScene& mBuilt;
    std::vector<VColladaMessage> mMessages;
    // The curves read for the values of stack elements: by the node that
    // holds the stack, by element index * 16 + value index.
    std::map<VQmtNode*, std::map<int, std::unique_ptr<VFCurve>>> mStackCurves;
    bool mHasKeys = false;
    VTime mStart;
    VTime mStop;
};
