#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace hoxa {

class HostNode;
class HostPlugAddress;
class HostScene;
class HostTypeRegistry;
struct HostValue;

// The keys of an animation-curve node and their evaluation. The keys live
// in the node's hidden "keys" plug (a double array, ten values a key), so
// they are saved, dumped and undone with the rest of the node.
class HostAnimCurve
{
public:
    // Tangent types (the codes of HFnAnimCurve::TangentType).
    enum Tangent
    {
        kGlobal = 0,
        kFixed = 1,
        kLinear = 2,
        kFlat = 3,
        kSmooth = 4,
        kStep = 5,
        kSlow = 6,
        kFast = 7,
        kClamped = 8,
        kPlateau = 9,
        kStepNext = 10
    };
    // Infinity types (the codes of HFnAnimCurve::InfinityType).
    enum Infinity
    {
        kConstant = 0,
        kLinearInfinity = 1,
        kCycle = 3,
        kCycleRelative = 4,
        kOscillate = 5
    };

    // A scene holds a great many keys: the tangent types (codes up to
    // kStepNext) take a byte each and sit beside the flags after the
    // doubles, so that a key takes 56 bytes rather than 64.
    struct Key
    {
        double input = 0.0; // seconds, or the input value of a driven curve
        double value = 0.0;
        // Tangent vectors (time extent in seconds, value change); used for
        // fixed tangents and for the weights of a weighted curve.
        double inX = 1.0, inY = 0.0, outX = 1.0, outY = 0.0;
        std::uint8_t inType = kClamped;
        std::uint8_t outType = kClamped;
        bool tangentsLocked = true;
        bool weightsLocked = true;
    };

    static constexpr unsigned kValuesPerKey = 10;
    // Keys a curve may hold; a saved array asking for more is cut.
    static constexpr unsigned kMaxKeys = 1u << 20;

    // Adds the attributes of animation curves and their compute.
    static void extend(HostTypeRegistry& registry);

    // Reads and writes the curve of a node.
    static HostAnimCurve load(const HostScene& scene, const std::shared_ptr<HostNode>& node);
    // The curve of a node as load reads it, kept between calls while the
    // node's stored values stay the same, so that reading a curve key by
    // key or evaluating it frame by frame does not decode every key each
    // time. A curve whose stored attributes are connected is read afresh.
    static std::shared_ptr<const HostAnimCurve> loadKept(const HostScene& scene,
                                                         const std::shared_ptr<HostNode>& node);
    bool store(HostScene& scene, const std::shared_ptr<HostNode>& node) const;

    // The curve of a node where it lives (HostNode::liveCurve): made from
    // the node's plugs when first asked for, changed in place by edit, and
    // written to the plugs only when something reads them as values. Null
    // for a node that is not a curve, is deleted, or whose curve plugs are
    // connected (such a curve is read from its sources each time).
    static std::shared_ptr<HostAnimCurve> live(const HostScene& scene, const std::shared_ptr<HostNode>& node);
    // Lets change alter the curve of a node: in place where it lives, else
    // read and stored back. A refused change leaves the curve as it was
    // (change must check before it alters anything). False when change
    // refused or the curve cannot be stored (a locked or deleted node).
    static bool edit(HostScene& scene, const std::shared_ptr<HostNode>& node,
                     const std::function<bool(HostAnimCurve&)>& change);
    // The plug is one a curve is read from.
    static bool isCurvePlug(const HostPlugAddress& plug);
    // Gives the node's live curve a number set on its infinity or weighting
    // plug, as reading the plug back would give it; false (nothing done)
    // for any other plug or value, or without a live curve. The keys stay
    // where they live: setting an infinity does not write them out.
    static bool takeSetting(HostNode& node, const HostPlugAddress& plug, const HostValue& value);
    // Writes a live curve's changes to the node's plugs.
    static void settle(HostNode& node);

    std::vector<Key> keys;
    int preInfinity = kConstant;
    int postInfinity = kConstant;
    bool weighted = false;

    // Inserts a key, keeping the keys sorted; a key at an existing input
    // replaces its value. Returns the index of the key.
    unsigned insert(const Key& key);
    // The value at an input, with the infinity types outside the keys.
    double evaluate(double input) const;
    // The slope (value per input unit) of one side of a key.
    double slope(unsigned index, bool inSide) const;
    // The tangent vector of one side as the host reports it.
    void tangent(unsigned index, bool inSide, double& x, double& y) const;

private:
    // The keys as the "keys" plug holds them.
    std::vector<double> encode() const;
    double evaluateInside(double input) const;
};

} // namespace hoxa
