/*
 * Turns the <visual_scene>, <node> and <scene> elements of the parsed XML tree into records of the
 * shared model. A scene hands each top node to ReadNode, which recurses into child nodes, and the
 * parser then indexes the finished subtree by id. References are stored as keys from the parser's
 * Link, which may read another document into the same model on the way. ReadScene looks visual
 * scenes up by key, so it has to run after their libraries are read. A false result means an error
 * is already reported and the read stops; a bad number lets reading go on, but the parser refuses
 * the file at the end.
 */
#include "vqmtio/collada/VColladaNodeReader.h"

#include <cstdlib>

#include "vqmtio/collada/VColladaKeyRate.h"
#include "vqmtio/collada/VColladaParser.h"
#include "vqmtio/collada/VColladaReadUtilities.h"

using namespace ColladaTree;

VColladaNodeReader::VColladaNodeReader(VColladaParser& parser) : mParser(parser), mModel(parser.Model()) {}

bool VColladaNodeReader::ReadVisualScene(xmlNode* element)
{
    auto scene = std::make_unique<VColladaVisualScene>();
    scene->mId = mParser.Key(Attribute(element, "id"));
    for (xmlNode* child : Elements(element)) {
        if (Is(child, "node")) {
            // Each node is held by pointer because the parser's index keeps its address, which
            // must stay valid while this list grows.
            scene->mNodes.push_back(std::make_unique<VColladaNode>());
            if (!ReadNode(child, *scene->mNodes.back(), 1))
                return false;
            mParser.IndexNodes(*scene->mNodes.back());
        } else if (Is(child, "boundingbox")) {
            mParser.WarnOnce("boundingbox", "Bounding boxes are not supported");
        } else if (Is(child, "extra")) {
            ReadFrameRate(child, *scene);
        } else if (IsSkipped(child) || Is(child, "evaluate_scene")) {
            // Skipped: extras, asset and render settings.
        } else {
            mParser.Error("structure " + Tag(child) + " unknown");
            return false;
        }
    }
    // Added only after its nodes are read: a link in them may load a document whose own scenes go
    // onto the same list, and IndexLast needs this scene to be the last.
    mModel.mVisualScenes.push_back(std::move(scene));
    mModel.IndexLast(mModel.mVisualSceneIndex, mModel.mVisualScenes.back()->mId, mModel.mVisualScenes.size());
    return true;
}

void VColladaNodeReader::ReadFrameRate(xmlNode* extra, VColladaVisualScene& scene)
{
    // Exporters name the scene's rate in techniques of their own profiles:
    // the first "frame_rate" that holds a rate is taken.
    for (xmlNode* technique : Elements(extra)) {
        // The rate is kept in the scene, so the first good one also wins across several <extra>
        // elements: with 24 and then 30, 24 stays. A refused rate sets nothing, and a later
        // technique can still give one.
        if (!Is(technique, "technique") || scene.mFrameRate > 0.0)
            continue;
        xmlNode* rate = findChildByType(technique, "frame_rate");
        if (rate == nullptr)
            continue;
        // NumberFault only describes a bad number, where the parser's Number would refuse the
        // whole file; a bad frame rate costs no more than a warning.
        const std::string fault = mParser.NumberFault(rate);
        const std::string text = Text(rate);
        const double value = fault.empty() ? std::strtod(text.c_str(), nullptr) : 0.0;
        // The comparisons are negated so that a NaN, which fails every comparison, is refused too.
        // An empty element gives 0 and is refused the same way.
        if (!fault.empty() || !(value > 0.0) || !(value <= VColladaKeyRate::kMaxRate))
            mParser.Warning("The frame rate \"" + text + "\" of visual scene " + Attribute(extra->parent, "id") +
                            " is no rate from above 0 to " + VColladaKeyRate::RateText(VColladaKeyRate::kMaxRate) +
                            " frames a second and is not taken.");
        else
            scene.mFrameRate = value;
    }
}

bool VColladaNodeReader::ReadNode(xmlNode* element, VColladaNode& node, int depth)
{
    // Bounds the recursion: top nodes are depth 1, so a node at exactly kMaxDepth is still read
    // and its child node is refused.
    if (depth > VColladaParser::kMaxDepth) {
        mParser.Error("nodes nested deeper than " + std::to_string(VColladaParser::kMaxDepth) + " levels");
        return false;
    }
    node.mId = Attribute(element, "id");
    node.mName = Attribute(element, "name");
    node.mSid = Attribute(element, "sid");
    node.mType = Attribute(element, "type");
    for (xmlNode* child : Elements(element)) {
        const std::string tag = Tag(child);
        if (tag == "matrix" || tag == "rotate" || tag == "translate" || tag == "scale" || tag == "lookat" ||
            tag == "skew") {
            VColladaTransform transform;
            transform.mTag = tag;
            transform.mSid = Attribute(child, "sid");
            // Each transform takes a fixed count of numbers; any other
            // count refuses the file rather than fill or drop values.
            const size_t arity = tag == "matrix" ? 16 : tag == "lookat" ? 9 : tag == "skew" ? 7 : tag == "rotate" ? 4 : 3;
            // Numbers reads at most arity values and fills missing ones with 0, so CheckCount is
            // what catches both too few and too many. A <translate> of "1 2" is stored as 1 2 0
            // and reported as holding 2 numbers where it takes 3. Neither call ends the loop, so
            // later faults are reported as well.
            mParser.Numbers(child, transform.mValues, arity);
            mParser.CheckCount(child, arity);
            node.mTransforms.push_back(transform);
        } else if (tag == "perspective") {
            mParser.Warning("<perspective> is not supported.");
        } else if (tag == "instance_geometry" || tag == "instance_controller" || tag == "instance_camera" ||
                   tag == "instance_light" || tag == "instance") {
            VColladaInstance instance;
            instance.mTag = tag;
            const DAE_UrlParts url = DAE_GetUrl(child);
            instance.mUrl = static_cast<const char*>(url.mUrl);
            // A link that cannot be read still gives a key, one listed in the model's
            // mUnreadLinks, and the instance is kept with it.
            instance.mFragment = mParser.Link(instance.mUrl);
            for (xmlNode* skeleton : Elements(child)) {
                // LocalId never loads another document: "#hip" and "hip" both give "hip", while a
                // link into another file gives an empty string, which is still added.
                if (Is(skeleton, "skeleton"))
                    instance.mSkeletons.push_back(mParser.LocalId(Text(skeleton)));
            }
            std::vector<xmlNode*> binds;
            findChildrenByType(child, "bind_material", binds);
            for (xmlNode* bind : binds) {
                xmlNode* common = getTechniqueCommonNode(bind);
                if (common == nullptr) {
                    mParser.Error("no <technique_common> node found for bind_material node ");
                    return false;
                }
                for (xmlNode* material : Elements(common)) {
                    if (!Is(material, "instance_material"))
                        continue;
                    VColladaMaterialBinding binding;
                    binding.mSymbol = Attribute(material, "symbol");
                    binding.mTarget = mParser.Link(Attribute(material, "target"));
                    for (xmlNode* input : Elements(material)) {
                        const std::string kind = Attribute(input, "input_semantic");
                        // Other input kinds are passed over; the binding itself is kept even when
                        // it ends up with no vertex inputs.
                        if (!Is(input, "bind_vertex_input") || (kind != "TEXCOORD" && kind != "UV"))
                            continue;
                        const std::string set = Attribute(input, "input_set");
                        const char* cursor = set.c_str();
                        // A missing input_set counts as set 0; a negative one drops this input.
                        const int number = set.empty() ? 0 : strtoint(&cursor);
                        if (number >= 0)
                            binding.mVertexInputs.push_back(
                                VColladaMaterialBinding::VertexInput{Attribute(input, "semantic"), number});
                    }
                    instance.mBindings.push_back(std::move(binding));
                }
            }
            node.mInstances.push_back(std::move(instance));
        } else if (tag == "node") {
            node.mChildren.push_back(std::make_unique<VColladaNode>());
            if (!ReadNode(child, *node.mChildren.back(), depth + 1))
                return false;
        } else if (tag == "instance_node") {
            // Stands for a node of the document, built in its place.
            node.mChildren.push_back(std::make_unique<VColladaNode>());
            // The target is not looked up here, so it may be defined later in the document. The
            // placeholder's mInstanceOf makes it count as content when nodes are indexed.
            node.mChildren.back()->mId = Attribute(child, "id");
            node.mChildren.back()->mInstanceOf = mParser.Link(static_cast<const char*>(DAE_GetUrl(child).mUrl));
        } else if (tag == "boundingbox") {
            mParser.WarnOnce("boundingbox", "Bounding boxes are not supported");
        } else if (IsSkipped(child)) {
            // Skipped: extras, and the node's own asset (its frame, below).
        } else {
            mParser.Error("structure " + tag + " unknown\n");
            return false;
        }
    }
    // Transforms written in another unit or up axis are brought into the
    // document's frame.
    const VColladaFrameChange change = mParser.FrameChange(element);
    // Child nodes have already converted their own transforms in their own ReadNode call, so just
    // this node's are changed here; touching the children again would apply the change twice.
    if (!change.IsIdentity()) {
        for (VColladaTransform& transform : node.mTransforms)
            change.Transform(transform);
        // The parser reads this flag after the libraries, to warn that an animation of this node
        // is not turned with it. With no transforms, nothing was turned.
        node.mTurned = change.IsTurned() && !node.mTransforms.empty();
    }
    return true;
}

bool VColladaNodeReader::ReadScene(xmlNode* scene)
{
    for (xmlNode* child : Elements(scene)) {
        const std::string tag = Tag(child);
        if (tag == "instance_visual_scene") {
            const std::string url = static_cast<const char*>(DAE_GetUrl(child).mUrl);
            const std::string key = mParser.Link(url);
            // The parser has already warned of this link, so the scene is passed over. Without
            // this test the lookup below would fail and refuse the file.
            if (mModel.mUnreadLinks.count(key) != 0)
                continue;
            if (mModel.FindVisualScene(key) < 0) {
                mParser.Error("Scene not found: " + url);
                return false;
            }
            mModel.mSceneInstances.push_back(key);
        } else if (tag == "instance_physics_scene" || tag == "instance_kinematics_scene") {
            mParser.Warning("structure " + tag + " is not supported.");
        } else if (IsSkipped(child)) {
            // Skipped.
        } else {
            mParser.Error("structure " + tag + " unknown");
            return false;
        }
    }
    return true;
}
