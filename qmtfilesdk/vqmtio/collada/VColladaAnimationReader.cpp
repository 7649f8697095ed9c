/*
 * Reads one animation element into the format model and calls itself for each animation nested in
 * it. Channels and samplers are gathered in whatever order the file has them; a channel keeps the
 * local id of its sampler, so the two can be paired afterwards. A source that cannot be found
 * costs only this animation its own channels and samplers, while an unreadable source or too deep
 * nesting returns false through every level of the recursion.
 */
#include "vqmtio/collada/VColladaAnimationReader.h"

#include <cmath>

#include "vqmtio/collada/VColladaParser.h"
#include "vqmtio/collada/VColladaReadUtilities.h"

using namespace ColladaTree;

VColladaAnimationReader::VColladaAnimationReader(VColladaParser& parser) : mParser(parser), mModel(parser.Model()) {}

bool VColladaAnimationReader::ReadAnimation(xmlNode* element, VColladaAnimation& animation, int depth)
{
    if (depth > VColladaParser::kMaxDepth) {
        mParser.Error("animations nested deeper than " + std::to_string(VColladaParser::kMaxDepth) + " levels");
        return false;
    }
    animation.mId = Attribute(element, "id");
    // The frame change is only recorded here: the key values stay as the file writes them.
    const VColladaFrameChange change = mParser.FrameChange(element);
    animation.mScale = change.GetScale();
    animation.mTurned = change.IsTurned();
    // A sampler that names a source the animation does not hold leaves the
    // animation's own channels out; the rest of the file is read.
    bool missingSource = false;
    for (xmlNode* child : Elements(element)) {
        if (Is(child, "channel")) {
            animation.mChannels.push_back(
                VColladaChannel{mParser.LocalId(Attribute(child, "source")), Attribute(child, "target")});
        } else if (Is(child, "sampler")) {
            VColladaSampler sampler;
            sampler.mId = Attribute(child, "id");
            for (xmlNode* input : Elements(child)) {
                if (!Is(input, "input"))
                    continue;
                const std::string semantic = Attribute(input, "semantic");
                const std::string source = Attribute(input, "source");
                const bool known = semantic == "INPUT" || semantic == "OUTPUT" || semantic == "IN_TANGENT" ||
                                   semantic == "OUT_TANGENT" || semantic == "INTERPOLATION";
                if (!known) {
                    mParser.Warning("unknown animation source: " + semantic);
                    continue;
                }
                const bool names = semantic == "INTERPOLATION";
                // The search starts at this animation's element, so the source has to be held
                // there and not elsewhere in the document.
                xmlNode* sourceElement = findChildById(element, mParser.LocalId(source).c_str());
                if (sourceElement == nullptr) {
                    // Only the first missing source is warned of. The loop still goes on, so a
                    // later source that cannot be read still fails the whole read.
                    if (!missingSource)
                        mParser.Warning("animation " + (animation.mId.empty() ? std::string("without id") : animation.mId) +
                                " is left out: its sampler " + sampler.mId + " names the missing source " + source);
                    missingSource = true;
                    continue;
                }
                DAE_Source read;
                std::string reason;
                if (!mParser.ReadSource(sourceElement, names, read, reason)) {
                    mParser.Error("reading array in <source>: " + source + " (" + reason + ")");
                    return false;
                }
                if (semantic == "INPUT") {
                    sampler.mInput = std::move(read.mNumbers);
                    // The place is a power of ten: times written down to 0.001 have the place -3
                    // and give a step of 0.001. A place outside the range leaves the sampler's
                    // default step.
                    const int place = DAE_FinestPlace(read.mArray);
                    if (place > -400 && place < 400)
                        sampler.mInputStep = std::pow(10.0, place);
                } else if (semantic == "OUTPUT") {
                    sampler.mOutput = std::move(read.mNumbers);
                    sampler.mOutputStride = read.mStride;
                } else if (semantic == "IN_TANGENT") {
                    sampler.mInTangent = std::move(read.mNumbers);
                    sampler.mInTangentStride = read.mStride;
                } else if (semantic == "OUT_TANGENT") {
                    sampler.mOutTangent = std::move(read.mNumbers);
                    sampler.mOutTangentStride = read.mStride;
                } else {
                    sampler.mInterpolation = std::move(read.mNames);
                    sampler.mHasInterpolation = true;
                }
            }
            animation.mSamplers.emplace(sampler.mId, std::move(sampler));
        } else if (Is(child, "animation")) {
            // The child is added before it is read, so after a false return the tree can hold a
            // half-filled animation.
            animation.mChildren.push_back(std::make_unique<VColladaAnimation>());
            if (!ReadAnimation(child, *animation.mChildren.back(), depth + 1))
                return false;
        }
    }
    // This waits for the end of the loop because channels may follow the faulty sampler. Nested
    // animations stay, as each has made this check for itself.
    if (missingSource) {
        animation.mChannels.clear();
        animation.mSamplers.clear();
    }
    return true;
}
