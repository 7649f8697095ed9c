/*
 * Adds limit and clipping attributes to the transform and camera types, maps a limit kind to its
 * attribute names, and computes a node's local matrix from its attribute values. The limit
 * switches are registered from the same table that the lookup reads, so both use the same names.
 * The matrix is worked out afresh on each call, and a value that can't be read is replaced by a
 * neutral one, 1 for scales and 0 for offsets and angles.
 */
#include "host/HostTransformTypes.h"

#include "api/HEulerRotation.h"
#include "api/HMatrix.h"
#include "host/HostAttribute.h"
#include "host/HostNode.h"
#include "host/HostNodeType.h"
#include "values/HostPlugAddress.h"
#include "host/HostScene.h"
#include "host/HostTypeRegistry.h"
#include "host/HostValue.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace hoxa {

namespace {

// The attribute names for one limit: its value and the switch that turns it on. The row number is
// the limit kind: six rows each for scale, shear, rotation and translation, by axis, min before
// max. Kind 14 is 12 + 2 + 0, minRotLimitY.
struct LimitKind
{
    const char* value;
    const char* enable;
};

// Indexed by the host limit kind.
const LimitKind kLimitKinds[24] = {
    {"minScaleLimitX", "minScaleXLimitEnable"}, {"maxScaleLimitX", "maxScaleXLimitEnable"},
    {"minScaleLimitY", "minScaleYLimitEnable"}, {"maxScaleLimitY", "maxScaleYLimitEnable"},
    {"minScaleLimitZ", "minScaleZLimitEnable"}, {"maxScaleLimitZ", "maxScaleZLimitEnable"},
    {"minShearLimitX", "minShearXLimitEnable"}, {"maxShearLimitX", "maxShearXLimitEnable"},
    {"minShearLimitY", "minShearYLimitEnable"}, {"maxShearLimitY", "maxShearYLimitEnable"},
    {"minShearLimitZ", "minShearZLimitEnable"}, {"maxShearLimitZ", "maxShearZLimitEnable"},
    {"minRotLimitX", "minRotXLimitEnable"},     {"maxRotLimitX", "maxRotXLimitEnable"},
    {"minRotLimitY", "minRotYLimitEnable"},     {"maxRotLimitY", "maxRotYLimitEnable"},
    {"minRotLimitZ", "minRotZLimitEnable"},     {"maxRotLimitZ", "maxRotZLimitEnable"},
    {"minTransLimitX", "minTransXLimitEnable"}, {"maxTransLimitX", "maxTransXLimitEnable"},
    {"minTransLimitY", "minTransYLimitEnable"}, {"maxTransLimitY", "maxTransYLimitEnable"},
    {"minTransLimitZ", "minTransZLimitEnable"}, {"maxTransLimitZ", "maxTransZLimitEnable"},
};

std::string limitSpec()
{
    std::string spec =
        "minScaleLimit/smn:double3=-1;maxScaleLimit/smx:double3=1;minShearLimit/shmn:double3=-1;"
        "maxShearLimit/shmx:double3=1;minRotLimit/mnrl:angle3=-6.283185307179586;"
        "maxRotLimit/mxrl:angle3=6.283185307179586;minTransLimit/mtl:distance3=-1;maxTransLimit/xtl:distance3=1";
    int n = 0;
    // The short names number the rows, from lme0 for minScaleXLimitEnable to lme23 for
    // maxTransZLimitEnable, so moving a row changes its short name as well as its kind.
    for (const auto& k : kLimitKinds) {
        spec += ";";
        spec += k.enable;
        spec += "/lme" + std::to_string(n++) + ":bool";
    }
    return spec;
}

// Does not return: a type that lacks these attributes ends the process.
void fail(const std::string& what)
{
    std::fprintf(stderr, "hoxa: transform layer: %s\n", what.c_str());
    std::abort();
}

// Answers the fallback when the type lacks the attribute, the scene gives no value or the value is
// not a number, so a misspelled name shows up as a default, not as an error.
double transformTypesReadNumber(const HostScene& scene, const std::shared_ptr<HostNode>& node, const char* name,
                                double fallback)
{
    auto attr = node->type->findAttribute(name);
    if (!attr) {
        return fallback;
    }
    std::vector<HostPlugAddress::Level> levels;
    // A child such as translateX is addressed through its parent, so the parent's level goes
    // first.
    if (auto parent = attr->parent()) {
        levels.push_back({parent, -1});
    }
    levels.push_back({attr, -1});
    HostValue v;
    if (!scene.getValue(HostPlugAddress(node, levels), v) || v.kind() != HostValue::Kind::Number) {
        return fallback;
    }
    return v.number();
}

void read3(const HostScene& scene, const std::shared_ptr<HostNode>& node, const std::string& name, double fallback,
           double out[3])
{
    static const char* const kAxes[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        out[i] = transformTypesReadNumber(scene, node, (name + kAxes[i]).c_str(), fallback);
    }
}

// The offset sits in the bottom row, so points are row vectors and the leftmost factor of a
// product acts first.
HMatrix transformTypesTranslation(const double t[3], double sign = 1.0)
{
    HMatrix m;
    for (int i = 0; i < 3; ++i) {
        m.matrix[3][i] = sign * t[i];
    }
    return m;
}

bool inverseScaleConnected(const HostScene& scene, const HostNode& node)
{
    for (const auto& c : scene.connectionsOf(node)) {
        // Checking the destination leaves out connections that only start at this node. A
        // connection to the whole attribute or to one of its children counts.
        if (c.destination.node().get() == &node && c.destination.attribute() &&
            (c.destination.attribute()->name == "inverseScale" ||
             (c.destination.attribute()->parent() && c.destination.attribute()->parent()->name == "inverseScale"))) {
            return true;
        }
    }
    return false;
}

} // namespace

void HostTransformTypes::extend(HostTypeRegistry& registry)
{
    std::string error;
    if (!registry.addAttributes("transform", limitSpec(), &error)) {
        fail(error);
    }
    // Cameras hang under transforms; their clipping switch lives here too.
    if (!registry.addAttributes("camera", "clippingPlanes/cp:bool=1", &error)) {
        fail(error);
    }
}

bool HostTransformTypes::limitAttributes(int kind, const char** valueName, const char** enableName)
{
    // Outside 0 to 23 the caller's pointers are left untouched. The names handed out are string
    // literals, so nobody frees them.
    if (kind < 0 || kind >= 24) {
        return false;
    }
    *valueName = kLimitKinds[kind].value;
    *enableName = kLimitKinds[kind].enable;
    return true;
}

void HostTransformTypes::localMatrix(const HostScene& scene, const HostNode& node, double out[4][4])
{
    // A node that is not a transform gets this default matrix unchanged.
    HMatrix result;
    if (node.type->isA("transform")) {
        auto self = scene.shared(const_cast<HostNode*>(&node));
        double t[3], r[3], s[3], sh[3], rp[3], rpt[3], sp[3], spt[3], ra[3];
        read3(scene, self, "translate", 0, t);
        read3(scene, self, "rotate", 0, r);
        read3(scene, self, "scale", 1, s);
        read3(scene, self, "shear", 0, sh);
        read3(scene, self, "rotatePivot", 0, rp);
        read3(scene, self, "rotatePivotTranslate", 0, rpt);
        read3(scene, self, "scalePivot", 0, sp);
        read3(scene, self, "scalePivotTranslate", 0, spt);
        read3(scene, self, "rotateAxis", 0, ra);
        int order = static_cast<int>(transformTypesReadNumber(scene, self, "rotateOrder", 0));
        // Checked before the cast to the enum below: an order of 7 is read as 0.
        if (order < 0 || order > 5) {
            order = 0;
        }
        HMatrix scale;
        for (int i = 0; i < 3; ++i) {
            scale.matrix[i][i] = s[i];
        }
        HMatrix shear;
        // For a row vector this gives x + sh[0] * y + sh[1] * z and y + sh[2] * z.
        shear.matrix[1][0] = sh[0];
        shear.matrix[2][0] = sh[1];
        shear.matrix[2][1] = sh[2];
        HMatrix rotate = HEulerRotation(r[0], r[1], r[2], static_cast<HEulerRotation::RotationOrder>(order)).asMatrix();
        // The rotate order applies to the rotate values alone; this rotation and the joint's
        // orientation use the default order.
        HMatrix rotateAxis = HEulerRotation(ra[0], ra[1], ra[2]).asMatrix();
        HMatrix jointOrient;
        HMatrix inverseScale;
        if (node.type->isA("joint")) {
            double jo[3];
            read3(scene, self, "jointOrient", 0, jo);
            jointOrient = HEulerRotation(jo[0], jo[1], jo[2]).asMatrix();
            // The compensation needs both the switch, taken as on if unreadable, and a connection
            // into inverseScale.
            if (transformTypesReadNumber(scene, self, "segmentScaleCompensate", 1) != 0 &&
                inverseScaleConnected(scene, node)) {
                double is[3];
                read3(scene, self, "inverseScale", 1, is);
                for (int i = 0; i < 3; ++i) {
                    // An inverse scale of 2 gives 0.5; 0 gives 1, which avoids dividing by zero.
                    inverseScale.matrix[i][i] = is[i] != 0.0 ? 1.0 / is[i] : 1.0;
                }
            }
        }
        // Read from left to right. Scale and shear act about the scale pivot: with pivot 2 and
        // scale 3, x = 5 goes to 3, 9 and then 11, while x = 2 stays put. The three rotations
        // share the rotate pivot in the same way. The inverse scale comes before the final
        // translation, which it therefore leaves unscaled.
        result = transformTypesTranslation(sp, -1) * scale * shear * transformTypesTranslation(sp) *
                 transformTypesTranslation(spt) * transformTypesTranslation(rp, -1) * rotateAxis * rotate *
                 jointOrient * transformTypesTranslation(rp) * transformTypesTranslation(rpt) * inverseScale *
                 transformTypesTranslation(t);
    }
    std::memcpy(out, result.matrix, sizeof result.matrix);
}

} // namespace hoxa
