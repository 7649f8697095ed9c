/*
 * Helper functions for host scene nodes: matrix conversion, path lookup by name, plug connections,
 * transform channels, attribute creation and a few script commands. They keep no state between
 * calls and most stand alone. The lookups share one walk over the scene, the joint-orient and
 * rotate-axis functions share one reader and one writer, and the unit attributes share one
 * template. Queries pass failures back as false or as zero values, while the script helpers ignore
 * the outcome of their command.
 */
#include "convert/QmtHoxaDagHelpers.h"

#include "api/HDGModifier.h"
#include "api/HFnAnimCurve.h"
#include "api/HFnDagNode.h"
#include "api/HFnDependencyNode.h"
#include "api/HFnEnumAttribute.h"
#include "api/HFnMatrixData.h"
#include "api/HFnNumericAttribute.h"
#include "api/HFnUnitAttribute.h"
#include "api/HGlobal.h"
#include "api/HItDag.h"
#include "api/HPlugArray.h"
#include "api/HPxTransform.h"

#include <cstring>
#include <string>

// Does nothing for a good status, so it can be called without a test. For a bad one it prints the
// host's error text and then, if a label is given, the label.
void DebugCheckStatus(const HStatus& status, const char* label)
{
    if (status)
        return;
    status.perror(status.errorString());
    if (label != nullptr) {
        std::string text = label;
        text += " \n \n";
        status.perror(text.c_str());
    }
}

// Copies the elements as they stand, without the transposition the attribute exporter applies to
// transformations. There is no failure path, so the answer is always true.
bool ConvertMatrixHoxaToQMT(const HTransformationMatrix& transformationMatrix, double array[4][4])
{
    transformationMatrix.asMatrix().get(array);
    return true;
}

bool ConvertMatrixQMTToHoxa(const double array[4][4], HTransformationMatrix& transformationMatrix)
{
    transformationMatrix.reorderRotation(HTransformationMatrix::kXYZ);
    transformationMatrix = HTransformationMatrix(HMatrix(array));
    return true;
}

// Reads element 0 of the worldMatrix array attribute; other elements are not consulted. The output
// is assigned only at the end, so after a failure the caller's matrix is unchanged.
bool ExtractWorldMatrix(const HFnTransform& transform, HMatrix& matrix)
{
    HStatus status;
    const HPlug plug = HPlug(transform.object(), HPxTransform::worldMatrix).elementByLogicalIndex(0, &status);
    HObject data;
    // The value is fetched only if the element was found, so the single test below covers both
    // steps.
    if (status)
        status = plug.getValue(data);
    if (!status) {
        DebugCheckStatus(status, "ownerEmitter::getWorldPosition: get matrixObject");
        return false;
    }
    HFnMatrixData matrixData(data, &status);
    if (!status) {
        DebugCheckStatus(status, "ownerEmitter::getWorldPosition: get worldMatrixData");
        return false;
    }
    const HMatrix world = matrixData.matrix(&status);
    if (!status) {
        DebugCheckStatus(status, "ownerEmitter::getWorldPosition: get worldMatrix");
        return false;
    }
    matrix = world;
    return true;
}

// Counts direct children only, not deeper descendants. Intermediate shapes are left out: a
// transform with one visible mesh and one intermediate mesh gives 1.
int GetShapeChildrenCount(const HDagPath& path)
{
    int count = 0;
    const unsigned int children = path.childCount();
    for (unsigned int i = 0; i < children; ++i) {
        const HObject child = path.child(i);
        if (!child.hasFn(HFn::kShape))
            continue;
        HStatus status;
        HFnDagNode node(child, &status);
        if (status && !node.isIntermediateObject())
            ++count;
    }
    return count;
}

namespace {

// Walks the scene and compares the text nameOf makes of each path with name. The walk is
// breadth-first and stops at the first match, so the shallowest one wins. Without a match, or for
// a null name, path keeps its old value.
template <class NameOf>
bool FindPathNamed(const char* name, HDagPath& path, NameOf nameOf)
{
    if (name == nullptr)
        return false;
    HStatus status;
    HItDag walk(HItDag::kBreadthFirst, HFn::kDagNode, &status);
    if (!status) {
        DebugCheckStatus(status, "HItDag constructor");
        return false;
    }
    for (; !walk.isDone(); walk.next()) {
        HDagPath current;
        status = walk.getPath(current);
        if (!status) {
            DebugCheckStatus(status, "HItDag::getPath");
            continue;
        }
        // The string nameOf returns is a temporary that lives until the end of this expression, so
        // asChar may be used here but must not be stored.
        if (std::strcmp(nameOf(current).asChar(), name) == 0) {
            path = current;
            return true;
        }
    }
    return false;
}

} // namespace

// A leading bar marks a full path: "|group1|cube" is matched against full path names, "cube"
// against partial ones. Null falls to the partial branch, where FindPathNamed refuses it.
bool ExtractPath(const char* name, HDagPath& path)
{
    return name != nullptr && name[0] == '|' ? ExtractFullPath(name, path) : ExtractPartialPath(name, path);
}

bool ExtractFullPath(const char* name, HDagPath& path)
{
    return FindPathNamed(name, path, [](const HDagPath& p) { return p.fullPathName(); });
}

// The name must be spelled exactly as the host's partialPathName gives it; other valid spellings
// of the same node are not found.
bool ExtractPartialPath(const char* name, HDagPath& path)
{
    return FindPathNamed(name, path, [](const HDagPath& p) { return p.partialPathName(); });
}

// A plug has at most one incoming connection, so cutting the first entry is enough. No connection
// at all counts as success.
bool DisconnectAllSource(const HPlug& plug)
{
    HStatus status;
    HPlugArray sources;
    plug.connectedTo(sources, true, false, &status);
    if (!status)
        return false;
    if (sources.length() == 0)
        return true;
    HDGModifier modifier;
    return modifier.disconnect(sources[0], plug) && modifier.doIt();
}

// A plug can feed many others, so each link is cut in turn and at once. If one fails, the loop
// stops and the links before it stay cut.
bool DisconnectAllDestination(const HPlug& plug)
{
    HStatus status;
    HPlugArray destinations;
    plug.connectedTo(destinations, false, true, &status);
    if (!status)
        return false;
    for (unsigned int i = 0; i < destinations.length(); ++i) {
        HDGModifier modifier;
        if (!modifier.disconnect(plug, destinations[i]) || !modifier.doIt())
            return false;
    }
    return true;
}

// With asDestination the nodes feeding the plug are examined, with asSource the nodes it feeds;
// both may be set. The type id must be equal, so a node of a derived type with its own id does not
// match.
bool IsIDPlugged(const HPlug& plug, const HTypeId& typeId, bool asDestination, bool asSource)
{
    HStatus status;
    HPlugArray connected;
    plug.connectedTo(connected, asDestination, asSource, &status);
    if (!status)
        return false;
    for (unsigned int i = 0; i < connected.length(); ++i) {
        HFnDependencyNode node(connected[i].node(), &status);
        if (status && node.typeId() == typeId)
            return true;
    }
    return false;
}

namespace {

// The order x, y, z must match the axis numbers that Component understands.
const char* const kJointOrientNames[3] = {"jointOrientX", "jointOrientY", "jointOrientZ"};
const char* const kRotateAxisNames[3] = {"rotateAxisX", "rotateAxisY", "rotateAxisZ"};

// Returns a pointer into the given point, valid only as long as that point lives. Any axis other
// than 0 or 1 means z, so callers stay within 0 to 2.
double* Component(HPoint& point, int axis)
{
    return axis == 0 ? &point.x : (axis == 1 ? &point.y : &point.z);
}

} // namespace

void GetAttributeVector(const HFnTransform& transform, const char* const names[3], HPoint& point)
{
    // Zeroed first so that an attribute the node lacks reads as 0; asking an ordinary transform
    // for its joint orient gives (0, 0, 0) and no error.
    point = HPoint(0.0, 0.0, 0.0);
    for (int axis = 0; axis < 3; ++axis) {
        HStatus status;
        const HPlug plug = transform.findPlug(HString(names[axis]), &status);
        if (status)
            plug.getValue(*Component(point, axis));
    }
}

void SetAttributeVector(const HFnTransform& transform, const char* const names[3], const HPoint& point)
{
    // A copy, because Component needs a point it may point into for writing. Attributes the node
    // lacks are skipped silently.
    HPoint values = point;
    for (int axis = 0; axis < 3; ++axis) {
        HStatus status;
        HPlug plug = transform.findPlug(HString(names[axis]), &status);
        if (status)
            plug.setValue(*Component(values, axis));
    }
}

void GetHoxaJointOrient(const HFnTransform& transform, HPoint& point)
{
    GetAttributeVector(transform, kJointOrientNames, point);
}

void SetHoxaJointOrient(const HFnTransform& transform, const HPoint& point)
{
    SetAttributeVector(transform, kJointOrientNames, point);
}

void GetHoxaRotateAxis(const HFnTransform& transform, HPoint& point)
{
    GetAttributeVector(transform, kRotateAxisNames, point);
}

void SetHoxaRotateAxis(const HFnTransform& transform, const HPoint& point)
{
    SetAttributeVector(transform, kRotateAxisNames, point);
}

// True as soon as one of the nine channels is driven by a curve with at least one key. Other
// attributes, such as visibility, are not looked at, and a curve without keys does not count.
bool IsTransformAnimated(const HFnTransform& transform)
{
    for (const char* name :
         {"translateX", "translateY", "translateZ", "rotateX", "rotateY", "rotateZ", "scaleX", "scaleY", "scaleZ"}) {
        HStatus status;
        const HPlug plug = transform.findPlug(HString(name), &status);
        if (!status)
            continue;
        // Attaching the curve function set to the plug fails when no animation curve drives it,
        // which is the usual case and only moves on to the next channel.
        HFnAnimCurve curve(plug, &status);
        if (status && curve.numKeys() > 0)
            return true;
    }
    return false;
}

HObject CreateEnumAttribute(const char* longName, const char* shortName, const HStringArray& fields, short defaultIndex)
{
    HFnEnumAttribute attribute;
    const HObject object = attribute.create(HString(longName), HString(shortName), defaultIndex);
    // Each field's value is its position in the list, so defaultIndex is a position too: with
    // fields off, on and auto, 2 selects auto. The index is not checked against the list.
    for (unsigned int i = 0; i < fields.length(); ++i)
        attribute.addField(fields[i], static_cast<short>(i));
    return object;
}

HObject CreateBoolAttribute(const char* longName, const char* shortName, bool defaultValue)
{
    // create must come first, here and in the functions below, because the later setters act on
    // the attribute it made. The returned object is not yet on a node; adding it is up to the
    // caller.
    HFnNumericAttribute attribute;
    const HObject object = attribute.create(HString(longName), HString(shortName), HFnNumericData::kBoolean);
    attribute.setDefault(defaultValue);
    return object;
}

HObject CreateDoubleAttribute(const char* longName, const char* shortName, double defaultValue, double minimum,
                              double maximum)
{
    HFnNumericAttribute attribute;
    const HObject object = attribute.create(HString(longName), HString(shortName), HFnNumericData::kDouble);
    attribute.setDefault(defaultValue);
    attribute.setMin(minimum);
    attribute.setMax(maximum);
    return object;
}

HObject CreateDoubleVectorAttribute(const char* longName, const char* shortName, double defaultValue, double minimum,
                                    double maximum)
{
    HFnNumericAttribute attribute;
    const HObject object = attribute.create(HString(longName), HString(shortName), HFnNumericData::k3Double);
    attribute.setDefault(defaultValue, defaultValue, defaultValue);
    attribute.setMin(minimum);
    attribute.setMax(maximum);
    return object;
}

namespace {

// The type of Value picks the create overload and with it the kind of attribute: HDistance, HAngle
// or HTime. All three values must have the same type, which lets the wrappers below fix the unit
// in one place.
template <class Value>
HObject CreateUnitAttribute(const char* longName, const char* shortName, const Value& defaultValue,
                            const Value& minimum, const Value& maximum)
{
    HFnUnitAttribute attribute;
    const HObject object = attribute.create(HString(longName), HString(shortName), defaultValue);
    attribute.setMin(minimum);
    attribute.setMax(maximum);
    return object;
}

} // namespace

HObject CreateCentimeterAttribute(const char* longName, const char* shortName, double defaultValue, double minimum,
                                  double maximum)
{
    return CreateUnitAttribute(longName, shortName, HDistance(defaultValue, HDistance::kCentimeters),
                               HDistance(minimum, HDistance::kCentimeters),
                               HDistance(maximum, HDistance::kCentimeters));
}

// The limits are given in degrees, and the unit is carried by HAngle, so callers must not convert
// to radians first.
HObject CreateDegreeAttribute(const char* longName, const char* shortName, double defaultValue, double minimum,
                              double maximum)
{
    return CreateUnitAttribute(longName, shortName, HAngle(defaultValue, HAngle::kDegrees),
                               HAngle(minimum, HAngle::kDegrees), HAngle(maximum, HAngle::kDegrees));
}

HObject CreateSecondAttribute(const char* longName, const char* shortName, double defaultValue, double minimum,
                              double maximum)
{
    return CreateUnitAttribute(longName, shortName, HTime(defaultValue, HTime::kSeconds),
                               HTime(minimum, HTime::kSeconds), HTime(maximum, HTime::kSeconds));
}

// Names no object in the command, so it works on the current selection. Only the numbers of the
// two times are passed, as in -t "1:24", so both must be in the unit the script command expects.
void BakeSelection(const HTime& start, const HTime& end)
{
    HString command("bakeResults -simulation true -t \"");
    command += start.value();
    command += ":";
    command += end.value();
    command += "\"\n";
    HGlobal::executeCommand(command, false, false);
}

void DeleteSelectedChannels()
{
    HGlobal::executeCommand(
        HString("delete -channels -unitlessAnimationCurves false -hierarchy 0 -controlPoints 0 -shape 0"), false,
        false);
}

// Appends to result instead of replacing it: with "x" in result and the text " a b", result
// becomes "xab". Only the space character is dropped; tabs and line breaks stay.
void SpaceRemover(const HString& text, HString& result)
{
    std::string kept;
    for (const char* c = text.asChar(); *c != '\0'; ++c) {
        if (*c != ' ')
            kept += *c;
    }
    result += kept.c_str();
}
