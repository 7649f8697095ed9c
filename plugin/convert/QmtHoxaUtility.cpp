/*
 * Translates between the host's scene and the exchange format: plug lookup and connection, units,
 * transforms, light falloff curves, merging of animation layers, and the options set before a
 * transfer. Lookups report through a status or bool and hand the plug back in an out argument, and
 * the transform code builds on them. Angles pass between functions in degrees, while the host's
 * angle attributes hold radians. Unit options are rewritten only when the host's unit differs from
 * the remembered one. FollowHostFrameRate compares against the rate that
 * ComputeDynamicExportOptions stored, so the latter has to run first. Messages reach the log only
 * after SetLogger has supplied both of its pointers.
 */
#include "convert/QmtHoxaUtility.h"
#include "scene/graph/VQmtNodeWalk.h"

#include "api/HAnimControl.h"
#include "api/HCommandResult.h"
#include "api/HDistance.h"
#include "api/HDoubleArray.h"
#include "api/HGlobal.h"
#include "api/HPlugArray.h"
#include "api/HStringArray.h"
#include "api/HTime.h"
#include "base/math/VPLRotationOrder.h"
#include "base/math/VQmtQuaternion.h"
#include "base/math/VQmtVector4.h"
#include "base/math/VQmtXMatrix.h"
#include "convert/QmtHoxaDagHelpers.h"
#include "core/QmtHoxaHxl.h"
#include "core/QmtHoxaNode.h"
#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "animation/fcurve/VFCurveKey.h"
#include "animation/layertools/VFCurveSmartPlot.h"
#include "animation/take/VQmtTakeNode.h"
#include "api/HSelectionList.h"
#include "base/diagnostics/VQmtLogMsg.h"
#include "base/diagnostics/VQmtMessageEmitter.h"
#include "base/time/VTime.h"
#include "scene/graph/VQmtAxisSystem.h"
#include "base/math/VQmtSystemUnit.h"
#include "ui/QmtHoxaConfirmDialog.h"
#include "vqmtio/VQmtIOSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include <cstring>
#include <string>

// FindHoxaPlug indexes this table by eHoxaPlugId, so the names must stand in the order of that
// enumeration. A name added in one place alone shifts all that follow, and too few names leave
// null pointers at the end.
const char* const HoxaPlugNames[eHoxaPlugCount] = {
    "weight",
    "color",
    "colorR",
    "colorG",
    "colorB",
    "coneAngle",
    "focalLength",
    "intensity",
    "rotateX",
    "rotateY",
    "rotateZ",
    "scaleX",
    "scaleY",
    "scaleZ",
    "translateX",
    "translateY",
    "translateZ",
    "translate",
    "rotate",
    "scale",
    "target",
    "targetWeight",
    "twist",
    "visibility",
    "constraintRotate",
    "constraintRotateX",
    "constraintRotateY",
    "constraintRotateZ",
    "offset",
    "offsetX",
    "offsetY",
    "offsetZ",
    "constraintOffsetPolarity",
    "upVector",
    "upVectorX",
    "upVectorY",
    "upVectorZ",
    "worldUpVector",
    "worldUpVectorX",
    "worldUpVectorY",
    "worldUpVectorZ",
    "worldUpType",
    "aimVector",
    "aimVectorX",
    "aimVectorY",
    "aimVectorZ",
    "poleVector",
    "poleVectorX",
    "poleVectorY",
    "poleVectorZ",
    "ikBlend",
    "reachTranslation",
    "reachRotation",
    "pivotOffsetX",
    "pivotOffsetY",
    "pivotOffsetZ",
    "diffuse",
    "transparency",
    "ambientColor",
    "incandescence",
    "reflectivity",
    "reflectedColor",
    "specularColor",
    "cosinePower",
    "normalCamera",
    "bumpValue",
    "worldMatrix",
    "constraintGeometry",
    "geometry",
};

namespace {

constexpr double kRadiansToDegrees = 57.29577951308232;
constexpr double kDegreesToRadians = 0.017453292519943295;

// The text after the first "." of a child plug's partial name; empty when
// the name has none.
std::string ChildShortName(const HPlug& child)
{
    const std::string partial = child.partialName(false, false, false, false, false, false).asChar();
    const std::string::size_type dot = partial.find('.');
    // Only the first dot counts: "a.b" gives "b" and "a.b.c" gives "b.c".
    return dot == std::string::npos ? std::string() : partial.substr(dot + 1);
}

// The three attributes of an angle triple, X, Y, Z.
struct AngleNames
{
    const char* mAxis[3];
};

const AngleNames kRotateAxisNames = {{"rotateAxisX", "rotateAxisY", "rotateAxisZ"}};
const AngleNames kJointOrientNames = {{"jointOrientX", "jointOrientY", "jointOrientZ"}};
const AngleNames kPreRotationNames = {{"preRotationX", "preRotationY", "preRotationZ"}};

// Axis 0 is x and 1 is y; any other number selects z, so callers keep it within 0 to 2.
double& Component(HPoint& point, int axis)
{
    return axis == 0 ? point.x : (axis == 1 ? point.y : point.z);
}

double Component(const HPoint& point, int axis)
{
    return axis == 0 ? point.x : (axis == 1 ? point.y : point.z);
}

// Quiet lookup for attributes that a node may lack: nothing is printed, and out changes only when
// the plug is found.
bool FindAttributePlug(const HFnDependencyNode& node, const char* name, HPlug& out)
{
    HStatus status;
    HPlug plug = node.findPlug(HString(name), &status);
    if (!status || plug.isNull())
        return false;
    out = plug;
    return true;
}

} // namespace

// --- Plug lookup ------------------------------------------------------------

QmtHoxaNode* GetQmtNodeFromDagPath(QmtHoxaNode* root, const HDagPath& path)
{
    // Without recursion, the children of each node from the last one.
    return static_cast<QmtHoxaNode*>(VQmtNodeWalk::FindFromLastChild(root, [&path](VQmtNode* each) {
        // A node matches only when this cast succeeds and it holds a path, which is what makes the
        // static_cast of the walk's result valid.
        const QmtHoxaNode* node = dynamic_cast<QmtHoxaNode*>(each);
        const HDagPath* stored = node != nullptr ? node->GetDagPath() : nullptr;
        return stored != nullptr && *stored == path;
    }));
}

// The id is used as an index without a range check, so it must be below eHoxaPlugCount. The out
// plug is assigned even when the lookup fails; test the status before using it.
HStatus QmtHoxaUtility::FindHoxaPlug(const HFnDependencyNode& node, HPlug& out, eHoxaPlugId id)
{
    HStatus status;
    out = node.findPlug(HString(HoxaPlugNames[id]), &status);
    return status;
}

namespace {

// Shared first half of the two path lookups: it resolves the path to a dependency node and runs
// the lookup on it. If the path gives no node, that status is returned and the lookup never runs,
// so the caller's plug stays as it was.
template <class Lookup>
HStatus FindOnPath(const HDagPath& path, Lookup lookup)
{
    HStatus status(HStatus::kFailure);
    const HObject object = path.node(&status);
    if (!status)
        return status;
    HFnDependencyNode node(object, &status);
    if (!status)
        return status;
    return lookup(node);
}

} // namespace

HStatus QmtHoxaUtility::FindPlug(const HDagPath& path, HPlug& out, eHoxaPlugId id)
{
    return FindOnPath(path, [&](const HFnDependencyNode& node) { return FindHoxaPlug(node, out, id); });
}

HStatus QmtHoxaUtility::FindPlug(const HDagPath& path, HPlug& out, const char* name)
{
    return FindOnPath(path, [&](const HFnDependencyNode& node) {
        HStatus status;
        out = node.findPlug(HString(name), &status);
        return status;
    });
}

// A node without a DAG path answers kFailure and leaves out untouched.
HStatus QmtHoxaUtility::FindPlug(const QmtHoxaNode& node, HPlug& out, eHoxaPlugId id)
{
    const HDagPath* path = node.GetDagPath();
    return path != nullptr ? FindPlug(*path, out, id) : HStatus(HStatus::kFailure);
}

HStatus QmtHoxaUtility::FindPlug(const QmtHoxaNode& node, HPlug& out, const char* name)
{
    const HDagPath* path = node.GetDagPath();
    return path != nullptr ? FindPlug(*path, out, name) : HStatus(HStatus::kFailure);
}

// Unlike FindAttributePlug, this prints an error naming the missing plug, so it suits attributes
// that are expected to exist. The out plug is assigned in either case.
bool QmtHoxaUtility::GetPlug(const HFnDependencyNode& node, const char* name, HPlug& out)
{
    HStatus status;
    out = node.findPlug(HString(name), &status);
    if (status)
        return true;
    std::string text = "Plug not found : ";
    text += name;
    status.perror(text.c_str());
    return false;
}

// The index is only a hint. The child there is tried first, and if its name differs all children
// are searched, so a wrong index still finds the right child. The name has to be spelt as
// partialName gives it after the dot.
bool QmtHoxaUtility::GetChildPlugWithNameValidation(const HPlug& parent, unsigned int index, const char* name,
                                                    HPlug& out)
{
    HStatus status;
    HPlug hinted = parent.child(index, &status);
    if (status && ChildShortName(hinted) == name) {
        out = hinted;
        return true;
    }
    const unsigned int count = parent.numChildren();
    for (unsigned int i = 0; i < count; ++i) {
        HPlug child = parent.child(i, &status);
        if (!status)
            continue;
        const std::string shortName = ChildShortName(child);
        if (!shortName.empty() && shortName == name) {
            out = child;
            return true;
        }
    }
    return false;
}

// A DAG node is named by its full path, which tells apart nodes that share a short name under
// different parents. Other nodes have no path, so the plug's own info text is used. The answer is
// success in both cases.
HStatus QmtHoxaUtility::GetPlugUniqueName(const HPlug& plug, HString& outName)
{
    HDagPath path;
    if (HDagPath::getAPathTo(plug.node(), path)) {
        outName = path.fullPathName();
        outName += ".";
        outName += plug.partialName(false, false, false, false, false, true);
    } else {
        outName = plug.info();
    }
    return HStatus(HStatus::kSuccess);
}

bool QmtHoxaUtility::IsVectorPlugConnected(const HPlug& plug)
{
    if (plug.isConnected())
        return true;
    // A connection may sit on a single component and not on the compound plug, so x, y and z are
    // asked one by one.
    for (unsigned int i = 0; i < 3; ++i) {
        if (plug.child(i).isConnected())
            return true;
    }
    return false;
}

// Succeeds only for exactly one connected plug. With none or several there is no single answer,
// and out is left alone.
bool QmtHoxaUtility::FindConstrainedPlug(const HPlug& plug, HPlug& out, bool asDestination, bool asSource)
{
    HPlugArray plugs;
    plug.connectedTo(plugs, asDestination, asSource);
    if (plugs.length() != 1)
        return false;
    out = plugs[0];
    return true;
}

bool QmtHoxaUtility::ConnectDepNode_DepNode(HDGModifier& modifier, const HFnDependencyNode& source,
                                            const char* sourceName, const HFnDependencyNode& destination,
                                            const char* destinationName)
{
    HStatus sourceStatus;
    const HPlug sourcePlug = source.findPlug(HString(sourceName), &sourceStatus);
    HStatus destinationStatus;
    const HPlug destinationPlug = destination.findPlug(HString(destinationName), &destinationStatus);
    // The destination has to be found before it is asked about its connections; the status of the
    // source can wait for the joint test below.
    if (!destinationStatus)
        return false;
    HStatus queryStatus;
    const bool connected = destinationPlug.isConnected(&queryStatus);
    if (!sourceStatus || !queryStatus || connected)
        return false;
    return static_cast<bool>(modifier.connect(sourcePlug, destinationPlug));
}

// The index is passed on as the hint of GetChildPlugWithNameValidation, so the child is finally
// chosen by name. Unlike ConnectDepNode_DepNode, this does not ask whether the destination is
// already connected.
bool QmtHoxaUtility::ConnectDepNode_ArrayPlug(HDGModifier& modifier, const HFnDependencyNode& source,
                                              const char* sourceName, const HPlug& parent, const char* childName,
                                              unsigned int index)
{
    HStatus status;
    const HPlug sourcePlug = source.findPlug(HString(sourceName), &status);
    if (!status)
        return false;
    HPlug child;
    if (!GetChildPlugWithNameValidation(parent, index, childName, child))
        return false;
    return static_cast<bool>(modifier.connect(sourcePlug, child));
}

// --- Units ------------------------------------------------------------------

double QmtHoxaUtility::DistanceUnitRatio()
{
    // Gives the centimetres in one of the host's display units: 10 inches times 2.54 are 25.4
    // centimetres. An unknown unit counts as centimetres.
    switch (HDistance::uiUnit()) {
    case HDistance::kInches:
        return 2.54;
    case HDistance::kFeet:
        return 30.48;
    case HDistance::kYards:
        // This literal and the one for miles differ in their last digits from those in
        // GetSystemScale, so compare results of the two functions with a tolerance.
        return 91.44000000000001;
    case HDistance::kMiles:
        return 160934.40000000002;
    case HDistance::kMillimeters:
        return 0.1;
    case HDistance::kCentimeters:
        return 1.0;
    case HDistance::kKilometers:
        return 100000.0;
    case HDistance::kMeters:
        return 100.0;
    default:
        return 1.0;
    }
}

// Gives how many of the host's time units make one second, so seconds times the ratio are host
// units: half a second at kFilm is 0.5 * 24 = 12 frames. Units longer than a second give
// fractions, and an unknown unit gives 1.
double QmtHoxaUtility::TimeUnitRatio()
{
    switch (HTime::uiUnit()) {
    case HTime::kHours:
        return 1.0 / 3600.0;
    case HTime::kMinutes:
        return 1.0 / 60.0;
    case HTime::kSeconds:
        return 1.0;
    case HTime::kMilliseconds:
        return 1000.0;
    case HTime::kGames:
        return 15.0;
    case HTime::kFilm:
        return 24.0;
    case HTime::kPALFrame:
        return 25.0;
    case HTime::kNTSCFrame:
        return 30.0;
    case HTime::kShowScan:
        return 48.0;
    case HTime::kPALField:
        return 50.0;
    case HTime::kNTSCField:
        return 60.0;
    default:
        return 1.0;
    }
}

// Maps the host's display unit to the code that the options store; GetSystemScale turns such a
// code into centimetres.
QmtHoxaUtility::ESysUnits QmtHoxaUtility::GetSystemUnitInfo()
{
    switch (HDistance::uiUnit()) {
    case HDistance::kInches:
        return eSysUnitInches;
    case HDistance::kFeet:
        return eSysUnitFeet;
    case HDistance::kYards:
        return eSysUnitYards;
    case HDistance::kMiles:
        return eSysUnitMiles;
    case HDistance::kMillimeters:
        return eSysUnitMillimeters;
    case HDistance::kCentimeters:
        return eSysUnitCentimeters;
    case HDistance::kKilometers:
        return eSysUnitKilometers;
    case HDistance::kMeters:
        return eSysUnitMeters;
    default:
        return eSysUnitNone;
    }
}

double QmtHoxaUtility::GetSystemScale(int code)
{
    switch (code) {
    case eSysUnitInches:
        return 2.54;
    case eSysUnitFeet:
        return 30.48;
    case eSysUnitYards:
        return 91.44;
    case eSysUnitMiles:
        return 160934.4;
    case eSysUnitMillimeters:
        return 0.1;
    case eSysUnitMeters:
        return 100.0;
    case eSysUnitKilometers:
        return 100000.0;
    // Centimetres have no case of their own: they end here together with eSysUnitNone and unknown
    // codes.
    default:
        return 1.0;
    }
}

// Returns the number of the host's time unit in its enumeration, not a count of frames per second;
// TimeUnitRatio gives that. Units outside the range from kHours to kNTSCField answer 0, so the
// test depends on the order of the enumeration.
int QmtHoxaUtility::GetSystemFrameRate()
{
    const int unit = static_cast<int>(HTime::uiUnit());
    return unit >= HTime::kHours && unit <= HTime::kNTSCField ? unit : 0;
}

// --- Transforms -------------------------------------------------------------

void QmtHoxaUtility::GetHFnTransformNode(const HFnTransform& transform, VQmtMatrix& matrix, bool world)
{
    // The world matrix comes whole from the DAG path. If the path or its matrix can't be had, the
    // caller's matrix keeps its former contents.
    if (world) {
        HDagPath path;
        if (!transform.getPath(path))
            return;
        HStatus status;
        const HMatrix inclusive = path.inclusiveMatrix(&status);
        if (!status)
            return;
        double values[4][4];
        inclusive.get(values);
        std::memcpy(matrix.Raw(), values, sizeof values);
        return;
    }
    // The local matrix is built from translation, rotation and scale alone; the pivots are not
    // read. A failed read is reported and the neutral starting value is used in its place: scale 1
    // or no rotation.
    double scale[3] = {1.0, 1.0, 1.0};
    DebugCheckStatus(transform.getScale(scale), nullptr);
    double qx = 0.0, qy = 0.0, qz = 0.0, qw = 1.0;
    DebugCheckStatus(transform.getRotationQuaternion(qx, qy, qz, qw, HSpace::kTransform), nullptr);
    HStatus status;
    const HVector translation = transform.translation(HSpace::kTransform, &status);
    DebugCheckStatus(status, nullptr);
    VQmtXMatrix local;
    local.SetTQS(VQmtVector4(translation.x, translation.y, translation.z, 1.0), VQmtQuaternion(qx, qy, qz, qw),
                 VQmtVector4(scale[0], scale[1], scale[2], 1.0));
    std::memcpy(matrix.Raw(), local.Raw(), 16 * sizeof(double));
}

namespace {

// Reads an angle triple in degrees: per axis the named attribute, or the
// fallback's where the node lacks it; 0 where it has neither.
void ReadAngles(const HFnTransform& transform, const AngleNames& names, const AngleNames* fallback, HPoint& angles)
{
    // The result starts at zero, so an axis found under neither name reads 0 whatever the caller
    // passed in.
    angles = HPoint(0.0, 0.0, 0.0, 1.0);
    for (int axis = 0; axis < 3; ++axis) {
        HPlug plug;
        // The fallback is decided per axis, so a node that has only some of the named attributes
        // still fills the others from the second set.
        if (FindAttributePlug(transform, names.mAxis[axis], plug) ||
            (fallback != nullptr && FindAttributePlug(transform, fallback->mAxis[axis], plug)))
            plug.getValue(Component(angles, axis));
    }
    angles.x *= kRadiansToDegrees;
    angles.y *= kRadiansToDegrees;
    angles.z *= kRadiansToDegrees;
}

// Clears the named attributes, then writes the angles (degrees) as radians
// into them or the fallback's.
void WriteAngles(const HFnTransform& transform, const AngleNames& names, const AngleNames* fallback,
                 const HPoint& angles)
{
    // Each named plug is looked up once, for its clearing and its write.
    HPlug plugs[3];
    bool found[3];
    // All three named attributes are cleared before the first new angle is written, so no new
    // angle is ever set beside an old one on another axis.
    for (int axis = 0; axis < 3; ++axis) {
        found[axis] = FindAttributePlug(transform, names.mAxis[axis], plugs[axis]);
        if (found[axis])
            plugs[axis].setValue(0);
    }
    // An axis missing under the first name is looked up under the fallback's here, and is written
    // without being cleared first. An angle of 90 degrees is stored as about 1.5708.
    for (int axis = 0; axis < 3; ++axis) {
        if (found[axis] || (fallback != nullptr && FindAttributePlug(transform, fallback->mAxis[axis], plugs[axis])))
            plugs[axis].setValue(Component(angles, axis) * kDegreesToRadians);
    }
}

} // namespace

void QmtHoxaUtility::GetRotateAxis(const HFnTransform& transform, HPoint& angles)
{
    ReadAngles(transform, kRotateAxisNames, nullptr, angles);
}

void QmtHoxaUtility::SetRotateAxis(const HFnTransform& transform, const HPoint& angles)
{
    WriteAngles(transform, kRotateAxisNames, nullptr, angles);
}

// Nodes without joint orientation attributes are read through their pre-rotation attributes.
// SetJointOrient uses the same pair, so a value written by one is found by the other.
void QmtHoxaUtility::GetJointOrient(const HFnTransform& transform, HPoint& angles)
{
    ReadAngles(transform, kJointOrientNames, &kPreRotationNames, angles);
}

void QmtHoxaUtility::SetJointOrient(const HFnTransform& transform, const HPoint& angles)
{
    WriteAngles(transform, kJointOrientNames, &kPreRotationNames, angles);
}

int QmtHoxaUtility::GetRotationOrder(const HFnTransform& transform)
{
    HStatus status;
    // An order without a case, XYZ included, comes out as eEULER_XYZ. The status is not consulted.
    switch (transform.rotationOrder(&status)) {
    case HTransformationMatrix::kXZY:
        return eEULER_XZY;
    case HTransformationMatrix::kYZX:
        return eEULER_YZX;
    case HTransformationMatrix::kYXZ:
        return eEULER_YXZ;
    case HTransformationMatrix::kZXY:
        return eEULER_ZXY;
    case HTransformationMatrix::kZYX:
        return eEULER_ZYX;
    default:
        return eEULER_XYZ;
    }
}

// Selects how a plug is written in a script command: its info text or the full path name from
// GetPlugUniqueName. Set and get must use the same choice to address a plug in the same way.
HString QmtHoxaUtility::ScriptPlugName(const HPlug& plug, bool useInfoName)
{
    if (useInfoName)
        return plug.info();
    HString name;
    DebugCheckStatus(GetPlugUniqueName(plug, name), nullptr);
    return name;
}

// The matrix goes through the setAttr script command, with its 16 numbers separated by blanks in
// the order of the array.
void QmtHoxaUtility::SetPlugMatrix(const HPlug& plug, const double values[16], bool useInfoName)
{
    HString command("setAttr ");
    command += QmtHoxaHxl::Quote(ScriptPlugName(plug, useInfoName));
    command += " -type \"matrix\" ";
    for (int i = 0; i < 16; ++i) {
        if (i > 0)
            command += " ";
        command += values[i];
    }
    // setAttr answers nothing: asking for an answer would fail a command
    // that succeeded.
    DebugCheckStatus(HGlobal::executeCommand(command, false, false), nullptr);
}

// The array is written only when the command answers at least 16 numbers. In every other case it
// keeps what the caller put there, so fill it with a usable default first.
void QmtHoxaUtility::GetPlugMatrix(const HPlug& plug, double values[16], bool useInfoName)
{
    if (values == nullptr)
        return;
    HString command("getAttr ");
    command += QmtHoxaHxl::Quote(ScriptPlugName(plug, useInfoName));
    HCommandResult result;
    DebugCheckStatus(HGlobal::executeCommand(command, result, false, false), nullptr);
    if (result.resultType() == HCommandResult::kInvalid)
        return;
    HDoubleArray numbers;
    if (!result.getResult(numbers) || numbers.length() < 16)
        return;
    for (unsigned int i = 0; i < 16; ++i)
        values[i] = numbers[i];
}

namespace {

VQmtXMatrix RotationOnly(VQmtVector4 const& degrees)
{
    VQmtXMatrix rotation;
    rotation.SetR(degrees);
    return rotation;
}

// The fourth component is 0 because callers use just the first three, either as a pivot offset or
// as angles in degrees.
VQmtVector4 AsVector(const HPoint& point)
{
    return VQmtVector4(point.x, point.y, point.z, 0.0);
}

VQmtVector4 AsVector(const HVector& vector)
{
    return VQmtVector4(vector.x, vector.y, vector.z, 0.0);
}

// Segment scale compensation applies when it is on and the node's inverse
// scale is really fed (by its parent's scale).
bool CompensatesParentScale(const HFnTransform& transform)
{
    HStatus status;
    // A node without this attribute leaves here with false, so plain transforms take the
    // uncompensated way in SetHFnTransformNode.
    const HPlug compensate = transform.findPlug(HString("segmentScaleCompensate"), &status);
    bool on = false;
    if (!status || !compensate.getValue(on) || !on)
        return false;
    const HPlug inverseScale = transform.findPlug(HString("inverseScale"), &status);
    if (!status)
        return false;
    HPlugArray connected;
    if (!transform.getConnections(connected))
        return false;
    // The switch being on is not enough: inverseScale must be among the node's connected plugs.
    for (unsigned int i = 0; i < connected.length(); ++i) {
        if (connected[i] == inverseScale)
            return true;
    }
    return false;
}

} // namespace

void QmtHoxaUtility::SetHFnTransformNode(HFnTransform& transform, const VQmtMatrix& matrix, bool world)
{
    // Matrix products below read "B * A": A first, then B.
    VQmtXMatrix X;
    // Only the first three columns are taken, so the last column of X stays as it was constructed,
    // whatever the given matrix holds there.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column)
            X.Raw()[4 * row + column] = matrix.Raw()[4 * row + column];

    // A world matrix is first reduced to the values the node itself stores, by taking out the
    // parent, the pivots, the rotate axis and the joint orientation. A local matrix skips all this
    // and is written as it is.
    if (world) {
        HPoint jointOrient;
        HPoint rotateAxis;
        GetJointOrient(transform, jointOrient);
        GetRotateAxis(transform, rotateAxis);
        const VQmtVector4 rp = AsVector(transform.rotatePivot(HSpace::kTransform));
        const VQmtVector4 rpt = AsVector(transform.rotatePivotTranslation(HSpace::kTransform));
        const VQmtVector4 sp = AsVector(transform.scalePivot(HSpace::kTransform));
        const VQmtVector4 spt = AsVector(transform.scalePivotTranslation(HSpace::kTransform));

        VQmtXMatrix P;
        double parentScale[3] = {1.0, 1.0, 1.0};
        bool compensate = false;
        HStatus status;
        // Only the first parent is considered. Without a parent that works as a transform, P keeps
        // its constructed value and compensation stays off.
        const HObject parent = transform.parent(0, &status);
        HFnTransform parentTransform;
        if (status)
            status = parentTransform.setObject(parent);
        if (status) {
            compensate = CompensatesParentScale(transform);
            HDagPath parentPath;
            if (parentTransform.getPath(parentPath)) {
                const HMatrix inclusive = parentPath.inclusiveMatrix(&status);
                if (status) {
                    double values[4][4];
                    inclusive.get(values);
                    for (int row = 0; row < 4; ++row)
                        for (int column = 0; column < 3; ++column)
                            P.Raw()[4 * row + column] = values[row][column];
                }
            }
            // The parent's own scale is needed only with compensation; otherwise the product with
            // P's inverse accounts for it.
            if (compensate)
                DebugCheckStatus(parentTransform.getScale(parentScale), nullptr);
        }

        if (compensate) {
            // A compensating node does not inherit its parent's own scale, so a plain product with
            // the inverse would take out too much. Rotations are combined without any scale, and
            // the own scale is multiplied back in: a world scale of 6 under a parent with world
            // scale 3 and own scale 3 gives 6 / 3 * 3 = 6, not 2.
            const VQmtVector4 translation = P.Inverse().MultT(X.GetT());
            const VQmtXMatrix rotation = RotationOnly(P.GetR()).Inverse() * RotationOnly(X.GetR());
            const VQmtVector4 xs = X.GetS();
            const VQmtVector4 ps = P.GetS();
            const VQmtVector4 scaling(xs[0] / ps[0] * parentScale[0], xs[1] / ps[1] * parentScale[1],
                                      xs[2] / ps[2] * parentScale[2], 1.0);
            X.SetTRS(translation, rotation.GetR(), scaling);
        } else {
            X = P.Inverse() * X;
        }

        VQmtVector4 T = X.GetT();
        const VQmtVector4 S = X.GetS();
        // This is still the whole rotation, with rotate axis and joint orientation inside. The
        // pivot step needs it that way, so it must come before those two are stripped.
        VQmtXMatrix Rm = RotationOnly(X.GetR());

        // The scale and rotate pivots move the node; take that move out of
        // the translation.
        VQmtVector4 v;
        // Scaling about a pivot shifts the origin: with scale 2, pivot 3 and no pivot translation,
        // v is (1 - 2) * 3 = -3, as 3 + 2 * (x - 3) = 2x - 3 shows.
        for (int i = 0; i < 3; ++i)
            v[i] = (1.0 - S[i]) * sp[i] + spt[i];
        const VQmtVector4 turned = Rm.MultT(VQmtVector4(v[0] - rp[0], v[1] - rp[1], v[2] - rp[2], 0.0));
        // Without rotation rp cancels and only v and rpt are taken off. With the v of -3 above and
        // rpt 0, T grows by 3, so that the host's own pivot shift brings the node back to its
        // place.
        for (int i = 0; i < 3; ++i)
            T[i] -= rp[i] + turned[i] + rpt[i];

        // The host rotates by rotate axis, rotation, joint orientation.
        Rm = RotationOnly(AsVector(jointOrient)).Inverse() * Rm * RotationOnly(AsVector(rotateAxis)).Inverse();
        // X is rebuilt from the corrected parts, so the writes below are the same for world and
        // local input.
        X.SetTRS(VQmtVector4(T[0], T[1], T[2], 1.0), Rm.GetR(), S);
    }

    // X is split into quaternion, translation and scale, and each is written on its own. A failed
    // write is reported and the remaining ones still run.
    const VQmtQuaternion q = X.GetQ();
    DebugCheckStatus(transform.setRotationQuaternion(q[0], q[1], q[2], q[3], HSpace::kTransform), nullptr);
    const VQmtVector4 t = X.GetT();
    DebugCheckStatus(transform.setTranslation(HVector(t[0], t[1], t[2]), HSpace::kTransform), nullptr);
    const VQmtVector4 s = X.GetS();
    const double scale[3] = {s[0], s[1], s[2]};
    DebugCheckStatus(transform.setScale(scale), nullptr);
}

// --- Small host utilities ---------------------------------------------------

VQmtMessageEmitter* QmtHoxaUtility::smLog = nullptr;
// Both pointers are null until SetLogger is called, and nothing here deletes what they point to.
VQmtSdkManager* QmtHoxaUtility::smManager = nullptr;

namespace {

const char sgOK[] = "Ok";

const char* const kReservedCameraNames[] = {
    "persp",
    "top",
    "front",
    "side",
    "perspShape",
    "topShape",
    "frontShape",
    "sideShape",
    "Producer Perspective",
    "Producer Top",
    "Producer Front",
    "Producer Right",
};

// SetShapeCurveColor wraps its index at 20, so the number of rows and that divisor have to change
// together.
const float kCurvePalette[20][3] = {
    {1.0f, 0.0f, 0.0f},  {0.0f, 1.0f, 0.0f},   {0.0f, 0.0f, 1.0f},   {1.0f, 1.0f, 0.0f},   {0.0f, 1.0f, 1.0f},
    {1.0f, 0.0f, 1.0f},  {0.47f, 0.0f, 0.0f},  {0.3f, 0.61f, 0.0f},  {0.51f, 0.75f, 1.0f}, {1.0f, 0.49f, 0.0f},
    {0.57f, 0.0f, 1.0f}, {1.0f, 0.78f, 1.0f},  {0.0f, 0.35f, 0.0f},  {1.0f, 0.98f, 0.61f}, {0.65f, 0.49f, 0.31f},
    {0.8f, 0.8f, 0.8f},  {0.78f, 1.0f, 0.61f}, {1.0f, 0.86f, 0.73f}, {0.37f, 0.0f, 0.37f}, {0.65f, 0.65f, 0.0f},
};

const char kShowUIMode[] = "Export|AdvOptGrp|UI|ShowUIMode";
const char kLayerSamplingRate[] = "Import|IncludeGrp|Animation|SamplingPanel|CurveFilterSamplingRate";

std::string ReplaceAll(const std::string& text, const char* pattern, const char* replacement)
{
    // An empty pattern would be found at every position without moving forward, so the loop below
    // would never end. The text is returned unchanged instead.
    if (pattern == nullptr || *pattern == '\0')
        return text;
    const std::string from = pattern;
    const std::string to = replacement != nullptr ? replacement : "";
    std::string result;
    std::string::size_type start = 0;
    for (std::string::size_type at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
        result.append(text, start, at - start);
        result += to;
        // The search goes on behind the replaced piece and reads the source text, so a replacement
        // that contains the pattern is not replaced again. Replacing "|" by " / " turns "a|b" into
        // "a / b".
        start = at + from.size();
    }
    result.append(text, start, std::string::npos);
    return result;
}

// Finds the attribute on the path's node and pairs the two into a plug. The out plug is set only
// when both were found.
bool AttachedPlug(const HDagPath& path, const char* name, HPlug& out)
{
    HStatus status;
    HFnDependencyNode node(path.node(&status), &status);
    if (!status)
        return false;
    const HObject attribute = node.attribute(HString(name), &status);
    if (!status)
        return false;
    out = HPlug(node.object(), attribute);
    return true;
}

} // namespace

// A missing attribute gives 0, which the caller can't tell from a stored 0.
double QmtHoxaUtility::GetHoxaDoublePlugValue(const HDagPath& path, const char* name)
{
    HPlug plug;
    double value = 0.0;
    if (AttachedPlug(path, name, plug))
        plug.getValue(value);
    return value;
}

// The answer tells whether the attribute was found.
bool QmtHoxaUtility::SetHoxaDoublePlugValue(const HDagPath& path, const char* name, double value)
{
    HPlug plug;
    if (!AttachedPlug(path, name, plug))
        return false;
    plug.setValue(value);
    return true;
}

// Gives the null object for a null name or one that the selection list can't resolve. If the name
// brings in several nodes, the first is returned.
HObject QmtHoxaUtility::GetNodeNamed(const char* name)
{
    if (name == nullptr)
        return HObject::kNullObj;
    HSelectionList list;
    if (!list.add(HString(name)))
        return HObject::kNullObj;
    HObject node;
    if (!list.getDependNode(0, node))
        return HObject::kNullObj;
    return node;
}

// The pointers are kept as they are, so both objects must stay alive until another call replaces
// them.
void QmtHoxaUtility::SetLogger(VQmtSdkManager* manager, VQmtMessageEmitter* emitter)
{
    smManager = manager;
    smLog = emitter;
}

// The dialog appears unless the settings turn it off, and also when there are no settings at all.
// Logging does not depend on that choice, but the title is shown only in the dialog.
void QmtHoxaUtility::LogMessage(const VString& title, const VString& message)
{
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    if (settings == nullptr || settings->GetBoolProp(kShowUIMode, true)) {
        QmtHoxaConfirmDialog dialog;
        dialog.Title(title);
        dialog.Message(message);
        dialog.Button(0, sgOK);
        dialog.Pop();
    }
    if (smLog != nullptr && smManager != nullptr)
        smLog->LogMessage(VQmtLogMsg::CreateInfoLogMsg(message.Buffer(), nullptr));
}

const char* QmtHoxaUtility::Replace(const char* text, const char* pattern, const char* replacement)
{
    // The returned pointer refers to this one buffer, so the next call overwrites it: copy the
    // text before calling again, and don't use two results in one expression.
    static std::string buffer;
    buffer = ReplaceAll(text != nullptr ? text : "", pattern, replacement);
    return buffer.c_str();
}

// Changes the text in place and returns the same object. A null buffer is treated as empty text,
// and a null replacement removes the pattern.
VString& QmtHoxaUtility::Replace(VString& text, const char* pattern, const char* replacement)
{
    const std::string replaced = ReplaceAll(text.Buffer() != nullptr ? text.Buffer() : "", pattern, replacement);
    text = VString(replaced.c_str(), replaced.size());
    return text;
}

// Works on a copy: "|group|cube" becomes " / group / cube", with a separator in front because a
// full path starts with one.
VString QmtHoxaUtility::MakeItReadable(const VString& name)
{
    VString readable = name;
    return Replace(readable, "|", " / ");
}

bool QmtHoxaUtility::IsCameraNameReserved(const char* name)
{
    if (name == nullptr)
        return false;
    // The match is exact and depends on case, so "persp" is reserved while "Persp" and "persp1"
    // are not.
    for (const char* reserved : kReservedCameraNames) {
        if (std::strcmp(reserved, name) == 0)
            return true;
    }
    return false;
}

void QmtHoxaUtility::SetShapeCurveColor(VFCurve* curve, int index)
{
    if (curve == nullptr || index < 0)
        return;
    // Indices beyond the palette start over: 20 gives red again and 23 gives the yellow of row 3.
    curve->SetColor(kCurvePalette[index % 20]);
}

void QmtHoxaUtility::MergeAllLayerAnimation(QmtHoxaNode* root)
{
    // Children before their parent, in order, without recursion.
    VQmtNodeWalk::DepthFirst(
        root, [](VQmtNode* node) { return dynamic_cast<QmtHoxaNode*>(node) != nullptr; },
        [](VQmtNode* node) {
            if (QmtHoxaNode* own = dynamic_cast<QmtHoxaNode*>(node))
                MergeOwnLayerAnimation(own);
        });
}

// Only the node's current take is merged. The node itself must not be null; a missing take is
// simply skipped.
void QmtHoxaUtility::MergeOwnLayerAnimation(QmtHoxaNode* node)
{
    VQmtTakeNode* take = node->GetCurrentTakeNode();
    if (take != nullptr)
        MergeAllLayerAnimation(take->GetVFCurveNode());
}

// Merges this curve node first and then calls itself for its children. A node of layer type 0 is
// not plotted, but its children are still visited.
void QmtHoxaUtility::MergeAllLayerAnimation(VFCurveNode* curveNode)
{
    if (curveNode == nullptr)
        return;
    if (curveNode->GetLayerType() != 0) {
        VSmartPlotOptions options;
        options.mSmartPlot = true;
        VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
        const double rate = settings != nullptr ? settings->GetDoubleProp(kLayerSamplingRate, 30.0) : 30.0;
        VTime period;
        // The sampling period is the inverse of the rate: 24 samples per second give about 0.0417
        // seconds. A rate of zero or less is replaced by 30.
        period.SetSecondDouble(rate > 0.0 ? 1.0 / rate : 1.0 / 30.0);
        // The interval starts out inverted, from plus to minus infinity. If no animation sets it,
        // the stop > start test below fails and nothing is plotted.
        VTime start(VTime::kPlusInfinity);
        VTime stop(VTime::kMinusInfinity);
        curveNode->GetAnimationInterval(start, stop);
        if (stop > start && curveNode->KeyGetCount(false) != curveNode->KeyGetCount(true))
            VFCurve_PlotInLayers(curveNode, nullptr, 2, 0, start, stop, period, curveNode, nullptr, false, &options);
    }
    for (int i = 0; i < curveNode->GetCount(); ++i)
        MergeAllLayerAnimation(curveNode->Get(i));
}

// Light intensity at a distance, with full strength up to the decay start. For intensity 100,
// start 2 and distance 10 the ratio is 5, so types 1, 2 and 3 give 20, 4 and 0.8. Signs of both
// distances are ignored, and an unknown type gives 0 beyond the start.
double QmtHoxaUtility::CalculateIntensity(double intensity, VQmtLight::EDecayType decayType, double decayStart,
                                          double distance)
{
    double start = std::fabs(decayStart);
    // A start of practically zero would make the ratio below explode, so it is taken as 1.
    if (start <= 0.0001)
        start = 1.0;
    const double d = std::fabs(distance);
    if (start > d)
        return intensity;
    const double r = d / start;
    switch (static_cast<int>(decayType)) {
    case 0:
        return intensity;
    case 1:
        return intensity / r;
    case 2:
        return intensity / (r * r);
    case 3:
        return intensity / (r * r * r);
    default:
        return 0.0;
    }
}

// The kept text runs from the opening character, which stays in it, up to the closing one, which
// does not: "a[b]c" becomes "[b". Without a closing character everything to the end is kept;
// without an opening one the text is unchanged and the answer is false.
bool QmtHoxaUtility::GetStringBetweenToken(VString& text, char open, char close)
{
    const std::string whole = text.Buffer() != nullptr ? text.Buffer() : "";
    const std::string::size_type first = whole.find(open);
    if (whole.empty() || first == std::string::npos)
        return false;
    // The search starts one place further on, so the same character can serve as both open and
    // close.
    const std::string::size_type last = whole.find(close, first + 1);
    const std::string kept = whole.substr(first, last == std::string::npos ? std::string::npos : last - first);
    text = VString(kept.c_str(), kept.size());
    return true;
}

// Order function of the kind qsort takes. It compares instead of subtracting, since the difference
// between 0 and 4294967295 does not fit an int.
int ArrayTemplateCompareFctU32(const void* a, const void* b)
{
    const std::uint32_t first = *static_cast<const std::uint32_t*>(a);
    const std::uint32_t second = *static_cast<const std::uint32_t*>(b);
    return first < second ? -1 : (first > second ? 1 : 0);
}

// --- Light attenuation as an intensity curve --------------------------------

namespace {

// Keys of an intensity-against-distance curve.
class IntensityKeys
{
public:
    // The curve is held by reference and has to outlive this object. The decay start must be in
    // the same scene distances that are later passed to At and Add.
    IntensityKeys(VFCurve& curve, double intensity, VQmtLight::EDecayType decay, double decayStart)
        : mCurve(curve), mIntensity(intensity), mDecay(decay), mDecayStart(decayStart)
    {
    }

    double At(double distance) const
    {
        return QmtHoxaUtility::CalculateIntensity(mIntensity, mDecay, mDecayStart, distance);
    }

    void Add(double distance, double value)
    {
        VTime time;
        // The curve's time axis stands for distance, one second per unit: a value at distance 12.5
        // becomes a key at 12.5 seconds.
        time.SetSecondDouble(distance);
        VFCurveKey key;
        key.Set(time, static_cast<float>(value), kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO, 0.0f, 0.0f,
                kVFCURVE_WEIGHTED_NONE, 1.0f / 3.0f, 1.0f / 3.0f, 0.0f, 0.0f);
        mCurve.KeyAdd(time, key);
    }

    // Keys from start on, spaced so that each drop lies between a hundredth
    // and a tenth of the intensity; with a far limit they stop before it
    // and once the value reaches the far value.
    void AddDecay(double start, bool farLimit, double farStart, double farValue)
    {
        const int kMaxKeys = 100;
        const int kMaxRetries = 20;
        // Here e and c are the distance and value of the last accepted point, g is the step being
        // tried and h the value it leads to.
        double e = start;
        double c = At(start);
        double g = 1.0;
        int keys = 0;
        int retries = 0;
        double h = 0.0;
        do {
            const double d = e + g;
            h = At(d);
            // With intensity 100, quadratic decay and start 10, a step of 1 drops to about 82.6,
            // more than a tenth, so the step is halved. At 10.5 the value is about 90.7, a drop of
            // 9.3, and the key is accepted.
            const bool tooLarge = c > h + mIntensity / 10.0;
            const bool tooSmall = c - h < mIntensity / 100.0;
            // Halving and doubling could alternate without end, so after enough tries the current
            // step is accepted as it is. The continue goes to the condition at the bottom of the
            // loop, which is why h is declared outside the body.
            if ((tooLarge || tooSmall) && ++retries < kMaxRetries) {
                g = tooLarge ? g / 2.0 : g * 2.0;
                continue;
            }
            // Leaving before the key is added keeps sampled keys from passing the far start, where
            // the caller places its own key.
            if (farLimit && d > farStart)
                break;
            Add(d, h);
            e = d;
            c = h;
            // Each new key begins again with a step of 1 and a fresh count of tries, whatever step
            // the last one ended with.
            g = 1.0;
            retries = 0;
            ++keys;
        } while (h > 0.02 && keys < kMaxKeys && (!farLimit || c > farValue));
    }

private:
    VFCurve& mCurve;
    double mIntensity;
    VQmtLight::EDecayType mDecay;
    double mDecayStart;
};

} // namespace

// Writes the light's falloff as an intensity curve over distance. False means the curve was left
// untouched: an argument or the node is missing, the scaling does not allow one fixed curve, or
// there is no falloff to write.
bool QmtHoxaUtility::CreateIntensityCurve(VQmtLight* light, VFCurve* curve, double intensity)
{
    if (light == nullptr || curve == nullptr)
        return false;
    VQmtNode* node = light->GetNode();
    if (node == nullptr)
        return false;
    // Animated scaling would change the scene distances over time, which a single curve over
    // distance can't express.
    for (const char* channel : {"X", "Y", "Z"}) {
        VFCurve* scaling = node->LclScaling.GetVFCurve(channel);
        if (scaling != nullptr && scaling->KeyGetCount() > 0)
            return false;
    }
    VQmtXMatrix global = node->GetGlobalFromDefaultTake(VQmtNode::eSourcePivotSet, false);
    // Only rotation and scale should act on a distance, so the position is taken out before
    // lengths are measured.
    global.SetT(VQmtVector4(0.0, 0.0, 0.0, 1.0));
    // A point light shines in all directions, so with uneven scale one distance would have several
    // lengths. Other lights are measured along one axis and need no such test.
    if (light->LightType.Get() == VQmtLight::ePoint) {
        const VQmtVector4 s = global.GetS();
        if (std::fabs(s[0] - s[1]) > 1e-4 || std::fabs(s[2] - s[1]) > 1e-4)
            return false;
    }
    // Measures a distance along the light's Z axis after its transform: with a Z scale of 2, a
    // distance of 5 becomes 10. Rotation does not change the length.
    const auto sceneDistance = [&global](double lightDistance) {
        const VQmtVector4 v = global.MultT(VQmtVector4(0.0, 0.0, lightDistance, 0.0));
        return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    };

    const bool nearOn = light->EnableNearAttenuation.Get();
    const bool farOn = light->EnableFarAttenuation.Get();
    const double decayStart = light->DecayStart.Get();
    const double m = sceneDistance(decayStart);
    // A range that is switched off is marked by -1, which lies below any measured length, so the
    // max further down then picks the decay start.
    const double ns = nearOn ? sceneDistance(light->NearAttenuationStart.Get()) : -1.0;
    const double ne = nearOn ? sceneDistance(light->NearAttenuationEnd.Get()) : -1.0;
    const double fs = farOn ? sceneDistance(light->FarAttenuationStart.Get()) : -1.0;
    const double fe = farOn ? sceneDistance(light->FarAttenuationEnd.Get()) : -1.0;
    if (decayStart <= 1.0 && !nearOn && !farOn)
        return false;

    const auto decay = static_cast<VQmtLight::EDecayType>(light->DecayType.Get());
    IntensityKeys keys(*curve, intensity, decay, m);
    // These are the values the decay itself has at the inner ends of the two ranges, so the ramps
    // from and to 0 join the curve without a jump.
    const double vn = nearOn ? keys.At(ne) : -1.0;
    const double vf = farOn ? keys.At(fs) : -1.0;
    const bool inside = m > ns && fe > m;
    const bool steep = decay == VQmtLight::eQuadratic || decay == VQmtLight::eCubic;

    // All keys are added between this call and KeyModifyEnd. A return placed in between would
    // leave the curve's modification open.
    curve->KeyModifyBegin();
    if (nearOn) {
        keys.Add(ns, 0.0);
        keys.Add(ne, vn);
    }
    if (!nearOn || inside)
        keys.Add(m, intensity);
    // Decay keys start at the farther of the near end and the decay start: with 5 and 8, sampling
    // begins at 8.
    const double s = std::max(ne, m);
    if (farOn) {
        // Quadratic and cubic falloff is bent and needs sampled keys on its way to the far start.
        // If the decay begins at or beyond that start, there is no stretch to sample.
        if (m < fs && steep)
            keys.AddDecay(s, true, fs, vf);
        keys.Add(fs, vf);
        keys.Add(fe, 0.0);
    } else if (decay == VQmtLight::eLinear) {
        // Linear decay follows intensity * m / distance, which has fallen to 0.01 at this
        // distance. Intensity 100 with m = 2 puts the closing key, set to 0, at 20000.
        keys.Add(intensity * m / 0.01, 0.0);
    } else if (steep) {
        // Without a far range the sampling ends once the value is no longer above 0.02 or the
        // limit of keys is reached; the two zeros are not used.
        keys.AddDecay(s, false, 0.0, 0.0);
    }
    curve->KeyModifyEnd();
    return true;
}

// --- Scene-dependent options -------------------------------------------------

int QmtHoxaUtility::smCurrentSystemUnits = 0;
// Holds the rate last written to the export options, which lets FollowHostFrameRate recognise
// values nobody has changed since.
double QmtHoxaUtility::smExportFrameRate = 0.0;

namespace {

const char kImportMasterUnit[] = "Import|AdvOptGrp|UnitsGrp|MasterUnitStr";
const char kExportMasterUnit[] = "Export|AdvOptGrp|UnitsGrp|MasterUnitStr";
const char kImportMasterFrameRate[] = "Import|IncludeGrp|Animation|CurveFilter|kImportMasterFrameRateStr";
const char kImportUpAxis[] = "Import|AdvOptGrp|AxisConvGrp|UpAxis";
const char kImportAxisConversion[] = "Import|AdvOptGrp|AxisConvGrp|AxisConversion";
const char kImportMasterScale[] = "Import|AdvOptGrp|UnitsGrp|MasterScale";
const char kImportScaleConversion[] = "Import|AdvOptGrp|UnitsGrp|ScaleConversion";
const char kImportUnitsScale[] = "Import|AdvOptGrp|UnitsGrp|UnitsScale";
const char kExportSamplingRate[] =
    "Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|CurveFilterSamplingRate";
const char kBakeStart[] = "Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameStart";
const char kBakeEnd[] = "Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameEnd";
const char kBakeStep[] = "Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameStep";
const char kBakeStartNoReset[] = "Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameStartNoReset";
const char kBakeEndNoReset[] = "Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameEndNoReset";
const char kBakeStepNoReset[] = "Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameStepNoReset";
const char kExportAxisConversionMethod[] = "Export|AdvOptGrp|AxisConvGrp|AxisConversionMethod";
const char kExportMasterScale[] = "Export|AdvOptGrp|UnitsGrp|MasterScale";
const char kExportColladaFrameRate[] = "Export|AdvOptGrp|Collada|FrameRate";

// Whole frames toward zero, kept within int.
int TruncatedFrame(double value)
{
    // NaN is the one value unequal to itself. It has to be caught first, since converting it to
    // int is undefined.
    if (!(value == value))
        return 0;
    // The limits are applied before the cast because a double outside the range of int can't be
    // converted. Inside them 2.9 becomes 2 and -2.9 becomes -2.
    const double limited = std::max(-2147483647.0, std::min(2147483647.0, value));
    return static_cast<int>(std::trunc(limited));
}

} // namespace

// Forgets the remembered unit, so the next ComputeUnits writes the unit options again for any unit
// whose code is not 0.
void QmtHoxaUtility::ResetCurrentSystemUnits()
{
    smCurrentSystemUnits = 0;
}

// What is stored is the code of the host's unit, not a scale factor.
void QmtHoxaUtility::ComputeMasterScale(bool import, VQmtIOSettings& settings)
{
    settings.SetEnumProp(import ? kImportMasterUnit : kExportMasterUnit, static_cast<int>(GetSystemUnitInfo()));
}

// Writes the unit number from GetSystemFrameRate, and always to the import property, although the
// export options call it too. With store false it does nothing.
void QmtHoxaUtility::ComputeMasterFrameRate(bool store, VQmtIOSettings& settings)
{
    if (store)
        settings.SetDoubleProp(kImportMasterFrameRate, GetSystemFrameRate());
}

void QmtHoxaUtility::ComputeUnits(VQmtIOSettings& settings)
{
    const int code = static_cast<int>(GetSystemUnitInfo());
    // With an unchanged host unit both master unit options are left alone, so values set there
    // since the last call survive.
    if (code == smCurrentSystemUnits)
        return;
    smCurrentSystemUnits = code;
    ComputeMasterScale(true, settings);
    ComputeMasterScale(false, settings);
}

void QmtHoxaUtility::ComputeDynamicImportOptions(VQmtIOSettings& settings, const VQmtAxisSystem* axisSystem,
                                                 const VQmtSystemUnit* systemUnit)
{
    ComputeUnits(settings);
    ComputeMasterFrameRate(true, settings);

    HStringArray upAxis;
    HGlobal::executeCommand(HString("upAxis -q -axis"), upAxis, false, false);
    // Without an answer from the command the host counts as Y up.
    const bool hostZUp = upAxis.length() > 0 && std::strcmp(upAxis[0].asChar(), "z") == 0;
    // The saved choice has to be read here, because the host's axis is stored over it further
    // down.
    const int chosenUpAxis = settings.GetEnumProp(kImportUpAxis, 0);

    bool convert = false;
    if (axisSystem == nullptr) {
        // With no axis system to go by, the saved choice stands in for it: 0 means Y and 1 means
        // Z, and a difference from the host calls for conversion.
        convert = (hostZUp ? 1 : 0) != chosenUpAxis;
    } else {
        int sign = 0;
        // The up vector can be negative, so only its axis is compared. The host is treated as
        // either Y up or Z up, which is why an X up scene is converted in both cases.
        switch (std::abs(static_cast<int>(axisSystem->GetUpVector(sign)))) {
        case VQmtAxisSystem::XAxis:
            convert = true;
            break;
        case VQmtAxisSystem::YAxis:
            convert = hostZUp;
            break;
        case VQmtAxisSystem::ZAxis:
            convert = !hostZUp;
            break;
        default:
            break;
        }
    }
    settings.SetBoolProp(kImportAxisConversion, convert);
    settings.SetEnumProp(kImportUpAxis, hostZUp ? 1 : 0);
    settings.SetDoubleProp(kImportMasterScale, 1.0);
    // This is the setting when no system unit is given; the block below replaces it when there is
    // one.
    settings.SetBoolProp(kImportScaleConversion, false);

    if (systemUnit != nullptr) {
        const double s = systemUnit->GetScaleFactor();
        const double f = GetSystemScale(GetSystemUnitInfo());
        // The units scale is the unit the file is converted to, as the
        // options dialog's unit selector holds it: the host's own unit by
        // default. The import's conversion divides it by the host's unit,
        // which brings the scene to the centimetres the host keeps lengths
        // in, so the file's lengths arrive in their true size. (The file's
        // own unit there would keep the file's numbers in the host's unit:
        // a metre file 100 times too small in a centimetre host.)
        settings.SetDoubleProp(kImportUnitsScale, f);
        // Conversion is left out only when both units are centimetres. Two metre units agree with
        // each other at 100 but differ from 1, so conversion stays on to reach the host's internal
        // centimetres.
        const bool same = std::fabs(s - f) <= 1e-6 && std::fabs(s - 1.0) <= 1e-6;
        settings.SetBoolProp(kImportScaleConversion, !same);
    }
}

// Brings the export options in line with the host's current unit, playback range and frame rate.
// It rewrites them on each call, except the bake values protected by their NoReset flags.
void QmtHoxaUtility::ComputeDynamicExportOptions(VQmtIOSettings& settings)
{
    ComputeUnits(settings);
    // Times are taken in the host's own time unit and cut toward zero, so a range starting at 1.5
    // is baked from frame 1.
    const int start = TruncatedFrame(HAnimControl::animationStartTime().value());
    const int end = TruncatedFrame(HAnimControl::animationEndTime().value());
    const double framesPerSecond = TimeUnitRatio();
    settings.SetDoubleProp(kExportSamplingRate, framesPerSecond);
    // Start, end and step each have a flag of their own, so one can be kept while the others
    // follow the host.
    if (!settings.GetBoolProp(kBakeStartNoReset, false))
        settings.SetIntProp(kBakeStart, start);
    if (!settings.GetBoolProp(kBakeEndNoReset, false))
        settings.SetIntProp(kBakeEnd, end);
    if (!settings.GetBoolProp(kBakeStepNoReset, false))
        settings.SetIntProp(kBakeStep, 1);
    ComputeMasterFrameRate(true, settings);
    settings.SetDoubleProp(kExportAxisConversionMethod, 2.0);
    settings.SetDoubleProp(kExportMasterScale, 1.0);
    settings.SetDoubleProp(kExportColladaFrameRate, framesPerSecond);
    // Remembered after the two rate options were given the same value, which is what
    // FollowHostFrameRate compares them with.
    smExportFrameRate = framesPerSecond;
}

// Carries a changed host frame rate into options that still hold the last computed one. If the
// export options were computed at 24 and the host now runs at 30, an option at 24 becomes 30 while
// one set to 12 stays.
void QmtHoxaUtility::FollowHostFrameRate(VQmtIOSettings& settings)
{
    const double framesPerSecond = TimeUnitRatio();
    for (const char* name : {kExportSamplingRate, kExportColladaFrameRate}) {
        // The remembered rate is also the default here, so an option that has no value counts as
        // unchanged and is given the new rate.
        if (settings.GetDoubleProp(name, smExportFrameRate) == smExportFrameRate)
            settings.SetDoubleProp(name, framesPerSecond);
    }
    // Must follow the loop, which needs the old rate for its comparisons.
    smExportFrameRate = framesPerSecond;
}
