#pragma once

#include "base/time/VTime.h"

#include <functional>
#include <string>
#include <vector>

class VQmtDocument;
class VQmtGeometryBase;
class VQmtNode;
class VQmtObject;
class VQmtScene;
class VQmtSurfaceMaterial;
class VQmtTexture;

// Compares documents (as a rule scenes) object by object for the tests: a
// round trip, or a scene before and after an operation that must leave it
// as it was.
//
// A document is described as lines, one per fact: for every member object
// (matched between two documents by class and prefixed name, in name
// order) its type name and persistent flags, the object it instances (by
// that object's document path and prefixed name), then every property in
// hierarchy order with its data type, flags and value, its connected
// source objects and properties, and the curves that animate it in each
// take (every key with its tangents, weights and velocities, extrapolation,
// layers and time warp); then the object's own connected source objects;
// for a character, every link; for a character pose, the nodes and
// character poses of its own scene; what the object keeps besides its
// properties (a node's display state and its limits, which stand for its
// limit properties, a switcher's camera names, a
// cluster's points and matrices, a texture's files and cropping, a
// video's and a thumbnail's data, binding entries); then the scene's
// light, time and camera settings and its poses entry by entry; then
// each take's description, layers and time warps.
namespace qmttest {
// Numbers are described with digits significant digits (ASCII files keep
// 15).
std::vector<std::string> DescribeScene(VQmtDocument& document, int digits = 17);

// What DescribeScene tells of one member, for an object that need not be
// one (a document's information, say).
std::vector<std::string> DescribeObject(VQmtObject& object, int digits = 17);

// A geometry's content as lines: control points, polygons and edges of a
// mesh, every layer with each element it holds (name, modes, direct and
// index items) and, for a geometry, its shapes by name with their own
// content. DescribeScene adds these lines to every geometry it meets.
std::vector<std::string> DescribeGeometry(const VQmtGeometryBase& geometry);

// A scene's nodes as lines, in name order: parent, visibility, shading,
// culling, take modes, attribute type and local transform; then its
// character poses with their own scenes' nodes. What files before version 6
// keep of a scene without geometry; DescribeScene adds these lines for the
// scene of every character pose it meets.
std::vector<std::string> DescribeNodes(VQmtScene& scene);

// Empty when the two descriptions are equal; else the first difference,
// with the object and property it concerns and both values.
std::string CompareDescriptions(const std::vector<std::string>& expected, const std::vector<std::string>& actual);

// Empty when the documents are alike; else their first difference.
std::string CompareScenes(VQmtDocument& expected, VQmtDocument& actual);

// What a polygon of a node's mesh shows, as the writers take it: its
// material (by the layer's material element; null for none) and its
// diffuse texture (on the material's diffuse channel, else by the layer's
// diffuse texture element; null for none).
struct PolygonShading
{
    VQmtSurfaceMaterial* mMaterial = nullptr;
    VQmtTexture* mTexture = nullptr;
};

// One entry per polygon of the node's mesh, in order; none without a mesh.
std::vector<PolygonShading> ShadingOfPolygons(VQmtNode& node);

// What a user sees of two scenes' nodes: each node's world matrix, as
// evaluated in the scene's current take (look-at targets applied), at each
// of the times. Nodes are matched by name; the nodes named (all nodes of
// the expected scene but its root when none is named) must be in both.
struct PoseComparison
{
    std::vector<VTime> mTimes;
    std::vector<std::string> mNodes;
    // Only the world positions, not the orientation and scale: for formats
    // that keep where the joints are but rebuild their axes.
    bool mPositionsOnly = false;
    // The largest difference allowed per matrix element: per position
    // component in the scene's units, per element of the rotation and
    // scale part as it stands.
    double mTolerance = 1e-9;
    // The name in the actual scene of a node of the expected one, for
    // formats that name nodes their own way; the same name when unset.
    std::function<std::string(const std::string&)> mActualName;
};

// Empty when the poses agree; else the first node and time where they do
// not, with both matrices.
std::string ComparePoses(VQmtScene& expected, VQmtScene& actual, const PoseComparison& how);

// The largest distance of a node's world position from the world origin
// over the times (the root excluded): a measure of the scene's size.
double SceneExtent(VQmtScene& scene, const std::vector<VTime>& times);
} // namespace qmttest
