#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace hoxa {

// Compares two host scenes, given as canonical texts (SceneDump), by what
// a scene file carries rather than by their texts: node ids, creation
// order and the names the host gives helper nodes differ after a file has
// been written and read back, so each scene is turned into facts keyed by
// DAG paths and by what a helper node drives, one set of facts per part:
//
//   hierarchy   DAG paths with their node types, and children order
//   transforms  translate, rotate, scale, rotate order, joint orient
//   meshes      points, faces and UVs per set
//   nurbs       NURBS curves and surfaces: degrees, forms, knots, control
//               vertices with their weights, trims, flipped normals
//   materials   shaders (type, name, values), what drives their inputs,
//               and the shapes (and faces) each shader is assigned to
//   textures    file textures: name and file path
//   skins       influences in order and the weights of every point
//   clusters    cluster deformers by their handle: kind, relative, bind
//               pre-matrix, and the weight of every point of their set
//   bindPoses   the members of bind poses and their world matrices
//   animation   the keys driving each plug, what they are keyed over (time
//               or a driver's plug), and the curve's values between and
//               past them
//   cameras     camera shape values
//   lights      light type and values
//   blendShapes the points of each full-weight target, by the shape the
//               blend shape deforms and the weight index, and each weight's
//               value (static, or "animated")
//   time        frame rate and animation range
//   pivots      pivots, their translations, rotate axis and limits
//   userAttributes  dynamic attributes of transforms: kind and value
//   constraints what each constraint drives, its targets and weights
//               (static or keyed) and the up object of an aim
//   ikHandles   the start joint and end joint of each IK handle
//
// What a scene file does not carry is not compared: notCarried() names it.
// Numbers are compared to six significant digits.
class SceneComparison
{
public:
    struct Difference
    {
        std::string part;
        std::string text; // "only in first: ..." or "only in second: ..."
    };

    static const std::vector<std::string>& parts();
    static const std::vector<std::string>& notCarried();

    // Differences of the two scenes, part by part in the order of parts(),
    // empty when they agree. The live scene is left as it was.
    static std::vector<Difference> compare(const std::string& first, const std::string& second);
    // The first difference as one line ("part: text"), empty when none.
    static std::string firstDifference(const std::string& first, const std::string& second);

    // Counts of a scene: "nodes" (transforms and joints), "meshes",
    // "materials", "textures", "curves" (animation curves driving a plug),
    // "keys" (of those curves), "skins", "cameras", "lights".
    static std::map<std::string, int> counts(const std::string& dump);
    // The same counts of the live scene, read from it directly.
    static std::map<std::string, int> counts();
    // The parts of parts() in which the scene of that text holds anything.
    // The live scene is left as it was.
    static std::set<std::string> heldParts(const std::string& dump);

    // The facts of the live scene, part -> sorted facts.
    static std::map<std::string, std::vector<std::string>> facts();
};

} // namespace hoxa
