/*
 * Turns a controller element into a record of the format model: a skin with its joints, bind
 * matrices and weights per joint, or a morph with its targets and their weights. ReadController
 * walks the children and hands the same record to ReadSkin or ReadMorph, which look up their
 * sources inside their own element. Lists that belong together are paired by position, so their
 * lengths are compared before they are accepted. Any error returns false before the record is
 * added, and the change of unit and axes comes last, once all matrices are in place.
 */
#include "vqmtio/collada/VColladaControllerReader.h"

#include "vqmtio/collada/VColladaParser.h"
#include "vqmtio/collada/VColladaReadUtilities.h"

using namespace ColladaTree;

VColladaControllerReader::VColladaControllerReader(VColladaParser& parser) : mParser(parser), mModel(parser.Model()) {}

// Accepts at most one skin and one morph; a second of either kind is an error, since both would
// fill the same fields.
bool VColladaControllerReader::ReadController(xmlNode* element)
{
    VColladaController controller;
    controller.mId = mParser.Key(Attribute(element, "id"));
    for (xmlNode* child : Elements(element)) {
        if (Is(child, "skin")) {
            if (controller.mHasSkin) {
                mParser.Error("more than one skin defined for library " + controller.mId);
                return false;
            }
            controller.mHasSkin = true;
            controller.mSource = mParser.Link(Attribute(child, "source"));
            if (!ReadSkin(child, controller))
                return false;
        } else if (Is(child, "morph")) {
            if (controller.mHasMorph) {
                mParser.Error("more than one morph defined for library " + controller.mId);
                return false;
            }
            controller.mHasMorph = true;
            // Targets are read as whole shapes, whatever the method: without
            // one the morph is NORMALIZED (the schema's default), and files
            // written here say RELATIVE of whole shapes too.
            controller.mMethod = Attribute(child, "method");
            if (controller.mMethod.empty())
                controller.mMethod = "NORMALIZED";
            // Another method is only warned of, and the record keeps the method's name as the file
            // gives it.
            if (controller.mMethod != "RELATIVE" && controller.mMethod != "NORMALIZED")
                mParser.Warning("Morph " + Attribute(element, "id") + " has method " + controller.mMethod +
                        ", which is not supported. Its targets are read as whole shapes (NORMALIZED).");
            controller.mSource = mParser.Link(Attribute(child, "source"));
            if (!ReadMorph(child, controller))
                return false;
        } else if (!IsSkipped(child)) {
            mParser.Warning("unknown structure in controller: <" + Tag(child) + ">");
        }
    }
    // A controller with neither skin nor morph ends here too, as nothing has set its source.
    if (controller.mSource.empty()) {
        mParser.Error("Controller is missing a source");
        return false;
    }
    // The matrices of a skin written in another unit or up axis are
    // brought into the document's, as its geometry is.
    const VColladaFrameChange change = mParser.FrameChange(element);
    if (!change.IsIdentity())
        change.Controller(controller);
    mModel.mControllers.push_back(std::move(controller));
    // The id is read from the stored record, because the local one has been moved from.
    mModel.IndexLast(mModel.mControllerIndex, mModel.mControllers.back().mId, mModel.mControllers.size());
    return true;
}

// The joints are read before the vertex weights because the weights are checked against the number
// of joints. The file lists influences by vertex; the result is turned round, so that each joint
// has its list of (vertex, weight) pairs.
bool VColladaControllerReader::ReadSkin(xmlNode* skin, VColladaController& controller)
{
    // The matrix is optional: without it the record keeps its default bind shape matrix.
    if (xmlNode* matrix = findChildByType(skin, "bind_shape_matrix")) {
        mParser.CheckCount(matrix, 16);
        std::string holder;
        const char* text = DAE_GetContentPointer(matrix, holder);
        std::string comma;
        strtomatrix(text, controller.mBindShapeMatrix, &comma);
        mParser.NoteDecimalComma(comma, matrix);
    }
    // Looks a source up within this skin and reports a failure itself, with the reason, so callers
    // have only to return false.
    auto readSource = [&](xmlNode* input, bool names, DAE_Source& out) -> bool {
        const std::string source = Attribute(input, "source");
        std::string reason;
        if (!mParser.ReadSource(findChildById(skin, mParser.LocalId(source).c_str()), names, out, reason)) {
            mParser.Error("reading array in <source>: " + source + " (" + reason + ")");
            return false;
        }
        return true;
    };
    // "joints": names and inverse bind matrices, paired by position.
    xmlNode* joints = findChildByType(skin, "joints");
    if (joints == nullptr) {
        mParser.Error("<joints> node not found in controller\n");
        return false;
    }
    for (xmlNode* input : Elements(joints)) {
        if (!Is(input, "input"))
            continue;
        const std::string semantic = Attribute(input, "semantic");
        DAE_Source read;
        if (semantic == "JOINT") {
            if (!readSource(input, true, read))
                return false;
            controller.mJointNames = read.mNames;
        } else if (semantic == "INV_BIND_MATRIX") {
            if (!readSource(input, false, read))
                return false;
            // The numbers are cut into matrices of 16, so a skin of 3 joints needs 48 of them.
            if (!DAE_SourceMatrices(read, controller.mInverseBindMatrices)) {
                mParser.Error("reading array in <source>: " + Attribute(input, "source") + " (matrices need 16 values each)");
                return false;
            }
        } else {
            mParser.Error(semantic + " not supported in <input>");
            return false;
        }
    }
    if (controller.mJointNames.empty() || controller.mInverseBindMatrices.empty()) {
        mParser.Error("Unable to find weight or bind matrices for controller");
        return false;
    }
    // Name and matrix of a joint share one index. With unequal lists some joint would be left
    // without its partner.
    if (controller.mJointNames.size() != controller.mInverseBindMatrices.size()) {
        mParser.Error("in controller, number of joints " + std::to_string(controller.mJointNames.size()) +
              " is different than number of bind pose matrices " +
              std::to_string(controller.mInverseBindMatrices.size()));
        return false;
    }
    // "vertex_weights": per vertex, (joint, weight) pairs.
    xmlNode* weights = findChildByType(skin, "vertex_weights");
    if (weights == nullptr) {
        mParser.Error("<vertex_weights> node not found in controller\n");
        return false;
    }
    // An offset of -1 means that its input has not been seen. The largest offset of all the inputs
    // gives the length of one influence in the index list.
    int jointOffset = -1, weightOffset = -1, largest = -1;
    size_t jointCount = 0;
    std::vector<double> weightValues;
    for (xmlNode* input : Elements(weights)) {
        if (!Is(input, "input"))
            continue;
        const std::string semantic = Attribute(input, "semantic");
        const int offset = DAE_GetOffset(input);
        // The bound also keeps the stride computed from the offsets between 1 and 1025.
        if (offset < 0 || offset > 1024) {
            mParser.Error("input offset out of range in <vertex_weights> of controller " + controller.mId);
            return false;
        }
        // With JOINT at 0 and WEIGHT at 1 the largest is 1 and an influence takes 2 integers. A
        // gap between the offsets still counts towards that length.
        largest = std::max(largest, offset);
        DAE_Source read;
        if (semantic == "JOINT") {
            if (!readSource(input, true, read))
                return false;
            jointCount = read.mNames.size();
            jointOffset = offset;
        } else if (semantic == "WEIGHT") {
            if (!readSource(input, false, read))
                return false;
            weightValues = read.mNumbers;
            weightOffset = offset;
        } else {
            mParser.Error(semantic + " not supported in <input>");
            return false;
        }
    }
    if (jointOffset < 0 || weightOffset < 0) {
        mParser.Error("Controller: could not find JOINT or WEIGHT");
        return false;
    }
    if (weightValues.empty() || jointCount == 0) {
        mParser.Error("Unable to find weight or jointIds for controller");
        return false;
    }
    // The joint indices in <v> are used on lists as long as the controller's joint names, so the
    // two counts have to agree.
    if (jointCount != controller.mJointNames.size()) {
        mParser.Error("in controller, number of links " + std::to_string(jointCount) +
              " is different than number of bind pose matrices " + std::to_string(controller.mJointNames.size()));
        return false;
    }
    // Either element may be absent. Without <vcount> no vertex has influences and the skin is
    // still accepted; with counts above zero but no <v>, the check in the loop fails.
    std::vector<int> counts, values;
    if (xmlNode* vcount = findChildByType(weights, "vcount"))
        ReadIntegers(vcount, counts);
    if (xmlNode* v = findChildByType(weights, "v"))
        ReadIntegers(v, values);
    // Every joint gets a list, even one that moves no vertex, so any joint index that passes the
    // range check below has its place.
    controller.mWeights.assign(jointCount, {});
    const size_t stride = static_cast<size_t>(largest + 1);
    size_t at = 0;
    for (size_t vertex = 0; vertex < counts.size(); ++vertex) {
        const int count = counts[vertex];
        // A negative count is ruled out first, since the cast would make it huge. The subtraction
        // cannot wrap, because the position only moves over integers that passed this test. With 8
        // integers and a stride of 2, a first count of 3 uses 6; a second count of 2 then asks for
        // 4 where 2 are left, and fails.
        if (count < 0 || static_cast<size_t>(count) * stride > values.size() - at) {
            mParser.Error("<vcount> of controller " + controller.mId + " asks for more influences than <v> holds");
            return false;
        }
        for (int g = 0; g < count; ++g, at += stride) {
            // The offsets pick the two indices out of the current influence: at position 4, with
            // offsets 0 and 1, the joint is the integer at 4 and the weight index the one at 5.
            const int joint = values[at + static_cast<size_t>(jointOffset)];
            const int weight = values[at + static_cast<size_t>(weightOffset)];
            // The weight index must be in range even when the joint is -1, although that influence
            // is not stored.
            if (joint < -1 || joint >= static_cast<int>(jointCount) || weight < 0 ||
                weight >= static_cast<int>(weightValues.size())) {
                mParser.Error("joint or weight index out of range in <v> of controller " + controller.mId);
                return false;
            }
            // Joint -1 is the bind shape itself: no cluster.
            if (joint >= 0)
                controller.mWeights[static_cast<size_t>(joint)].emplace_back(static_cast<int>(vertex),
                                                                             weightValues[static_cast<size_t>(weight)]);
        }
    }
    return true;
}

// Fills the targets and their weights as two lists paired by position. Inputs other than these two
// are errors here, not warnings.
bool VColladaControllerReader::ReadMorph(xmlNode* morph, VColladaController& controller)
{
    xmlNode* targets = findChildByType(morph, "targets");
    if (targets == nullptr) {
        mParser.Error("<targets> node not found in controller\n");
        return false;
    }
    for (xmlNode* input : Elements(targets)) {
        if (!Is(input, "input"))
            continue;
        const std::string semantic = Attribute(input, "semantic");
        const std::string source = Attribute(input, "source");
        DAE_Source read;
        std::string reason;
        const bool names = semantic == "MORPH_TARGET";
        if (semantic != "MORPH_TARGET" && semantic != "MORPH_WEIGHT") {
            mParser.Error(semantic + " not supported in <input>");
            return false;
        }
        if (!mParser.ReadSource(findChildById(morph, mParser.LocalId(source).c_str()), names, read, reason)) {
            mParser.Error("reading array in <source>: " + source + " (" + reason + ")");
            return false;
        }
        if (names) {
            // A further MORPH_TARGET input replaces the list instead of adding to it, just as the
            // assignment below does for weights. A target that one source names twice keeps both
            // entries, so that each position still matches its weight.
            controller.mTargets.clear();
            for (const std::string& target : read.mNames)
                controller.mTargets.push_back(mParser.Key(target));
        } else {
            controller.mTargetWeights = read.mNumbers;
            // The id of the weight source is kept because animation channels address a morph
            // weight through it, as in "morph1-weights(0)".
            controller.mWeightSource = mParser.LocalId(source);
        }
    }
    if (controller.mTargets.empty() || controller.mTargetWeights.empty()) {
        mParser.Error("Unable to find weight or bind matrices for controller");
        return false;
    }
    // Three targets with two weights would leave the last target without a weight, so unequal
    // lists are refused.
    if (controller.mTargets.size() != controller.mTargetWeights.size()) {
        mParser.Error("in controller, number of targets " + std::to_string(controller.mTargets.size()) +
              " is different than number of weights " + std::to_string(controller.mTargetWeights.size()));
        return false;
    }
    return true;
}
