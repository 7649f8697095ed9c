#pragma once

#include "api/HDGModifier.h"
#include "api/HDagPath.h"
#include "api/HFnDependencyNode.h"
#include "api/HFnTransform.h"
#include "api/HPlug.h"
#include "api/HPoint.h"
#include "api/HStatus.h"
#include "api/HString.h"
#include "api/HPlugArray.h"
#include "base/containers/VArrayTemplate.h"
#include "base/core/VString.h"
#include "object/datatypes/QmtTypes.h"
#include "object/datatypes/VQmtDataType.h"
#include "object/properties/VQmtProperty.h"
#include "base/math/VQmtMatrix.h"
#include "scene/attributes/VQmtLight.h"

class HFnAnimCurve;
class QmtHoxaNode;
class VQmtNode;
class VQmtObject;
class VQmtAxisSystem;
class VQmtIOSettings;
class VQmtSystemUnit;
class VFCurve;
class VFCurveNode;
class VQmtMessageEmitter;
class VQmtSdkManager;

// Host attributes that many conversions touch, addressed by a small id whose
// long attribute name stands once in HoxaPlugNames.
enum eHoxaPlugId
{
    eHoxaPlugWeight = 0,
    eHoxaPlugColor,
    eHoxaPlugColorR,
    eHoxaPlugColorG,
    eHoxaPlugColorB,
    eHoxaPlugConeAngle,
    eHoxaPlugFocalLength,
    eHoxaPlugIntensity,
    eHoxaPlugRotateX,
    eHoxaPlugRotateY,
    eHoxaPlugRotateZ,
    eHoxaPlugScaleX,
    eHoxaPlugScaleY,
    eHoxaPlugScaleZ,
    eHoxaPlugTranslateX,
    eHoxaPlugTranslateY,
    eHoxaPlugTranslateZ,
    eHoxaPlugTranslate,
    eHoxaPlugRotate,
    eHoxaPlugScale,
    eHoxaPlugTarget,
    eHoxaPlugTargetWeight,
    eHoxaPlugTwist,
    eHoxaPlugVisibility,
    eHoxaPlugConstraintRotate,
    eHoxaPlugConstraintRotateX,
    eHoxaPlugConstraintRotateY,
    eHoxaPlugConstraintRotateZ,
    eHoxaPlugOffset,
    eHoxaPlugOffsetX,
    eHoxaPlugOffsetY,
    eHoxaPlugOffsetZ,
    eHoxaPlugConstraintOffsetPolarity,
    eHoxaPlugUpVector,
    eHoxaPlugUpVectorX,
    eHoxaPlugUpVectorY,
    eHoxaPlugUpVectorZ,
    eHoxaPlugWorldUpVector,
    eHoxaPlugWorldUpVectorX,
    eHoxaPlugWorldUpVectorY,
    eHoxaPlugWorldUpVectorZ,
    eHoxaPlugWorldUpType,
    eHoxaPlugAimVector,
    eHoxaPlugAimVectorX,
    eHoxaPlugAimVectorY,
    eHoxaPlugAimVectorZ,
    eHoxaPlugPoleVector,
    eHoxaPlugPoleVectorX,
    eHoxaPlugPoleVectorY,
    eHoxaPlugPoleVectorZ,
    eHoxaPlugIkBlend,
    eHoxaPlugReachTranslation,
    eHoxaPlugReachRotation,
    eHoxaPlugPivotOffsetX,
    eHoxaPlugPivotOffsetY,
    eHoxaPlugPivotOffsetZ,
    eHoxaPlugDiffuse,
    eHoxaPlugTransparency,
    eHoxaPlugAmbientColor,
    eHoxaPlugIncandescence,
    eHoxaPlugReflectivity,
    eHoxaPlugReflectedColor,
    eHoxaPlugSpecularColor,
    eHoxaPlugCosinePower,
    eHoxaPlugNormalCamera,
    eHoxaPlugBumpValue,
    eHoxaPlugWorldMatrix,
    eHoxaPlugConstraintGeometry,
    eHoxaPlugGeometry,
    eHoxaPlugCount
};

extern const char* const HoxaPlugNames[eHoxaPlugCount];

// The format node that stands for a host DAG path: the node itself or the
// first match below it, children searched from the last to the first.
// Null when no node of the tree keeps that path.
QmtHoxaNode* GetQmtNodeFromDagPath(QmtHoxaNode* node, const HDagPath& path);

// The logical index of the object among the members of the first dag pose
// downstream of it (only a bind pose when asked); -1 when it is none.
int GetIndexOfPlugInDagPose(HObject object, HObject& outPose, bool requireBindPose);

// The format type id that the importer stored on a host node; 0 when none.
int TMGetTavimorID(const HObject& object);
// Stores a format type id on a host node in a hidden attribute.
void TMSetTavimorID(const HObject& object, int id);
// The attribute's name (long or short) is the type id's: the plug-in's own
// record of a node's kind, which no user property carries.
bool TMIsTavimorIDAttribute(const HString& name);
// The node's initial name without its type prefix, followed by suffix.
VString MakePropertyName(const QmtHoxaNode& node, const VString& suffix);

// Ascending order of two unsigned 32-bit values for sorting.
int ArrayTemplateCompareFctU32(const void* a, const void* b);

// Conversions between the host and the format shared by the exporter and
// the importer. A static class: it has no instances.
class QmtHoxaUtility
{
public:
    QmtHoxaUtility() = delete;

    // Plug lookup. "out" arguments are overwritten only as each says.
    static HStatus FindHoxaPlug(const HFnDependencyNode& node, HPlug& out, eHoxaPlugId id);
    static HStatus FindPlug(const HDagPath& path, HPlug& out, eHoxaPlugId id);
    static HStatus FindPlug(const HDagPath& path, HPlug& out, const char* name);
    static HStatus FindPlug(const QmtHoxaNode& node, HPlug& out, eHoxaPlugId id);
    static HStatus FindPlug(const QmtHoxaNode& node, HPlug& out, const char* name);
    // Prints "Plug not found : <name>" when the attribute is missing.
    static bool GetPlug(const HFnDependencyNode& node, const char* name, HPlug& out);
    // The child of a compound plug with the short name name; index is where
    // the host usually keeps it, the name decides.
    static bool GetChildPlugWithNameValidation(const HPlug& parent, unsigned int index, const char* name, HPlug& out);
    // A plug name that scripts accept: "<full DAG path>.<long attribute
    // path>", or the host's plug text for a node outside the DAG.
    static HStatus GetPlugUniqueName(const HPlug& plug, HString& outName);
    static bool IsVectorPlugConnected(const HPlug& plug);
    // The only plug connected to plug in the given directions.
    static bool FindConstrainedPlug(const HPlug& plug, HPlug& out, bool asDestination, bool asSource);
    // Queue source.sourceName -> destination.destinationName unless the
    // destination is already fed. Nothing happens before modifier.doIt().
    static bool ConnectDepNode_DepNode(HDGModifier& modifier, const HFnDependencyNode& source, const char* sourceName,
                                       const HFnDependencyNode& destination, const char* destinationName);
    static bool ConnectDepNode_ArrayPlug(HDGModifier& modifier, const HFnDependencyNode& source, const char* sourceName,
                                         const HPlug& parent, const char* childName, unsigned int index);

    // Units. System-unit codes: the format's order (metres before
    // kilometres), not the host's.
    enum ESysUnits
    {
        eSysUnitNone = 0,
        eSysUnitInches,
        eSysUnitFeet,
        eSysUnitYards,
        eSysUnitMiles,
        eSysUnitMillimeters,
        eSysUnitCentimeters,
        eSysUnitMeters,
        eSysUnitKilometers
    };
    // Centimetres per host UI length unit.
    static double DistanceUnitRatio();
    // Host UI time units in one second.
    static double TimeUnitRatio();
    static ESysUnits GetSystemUnitInfo();
    static double GetSystemScale(int code);
    // The host UI time unit as a frame-rate code: 1 to 11, else 0.
    static int GetSystemFrameRate();

    // Transforms. Angle triples are in degrees; host attributes in radians.
    static void GetHFnTransformNode(const HFnTransform& transform, VQmtMatrix& matrix, bool world);
    static void GetRotateAxis(const HFnTransform& transform, HPoint& angles);
    static void SetRotateAxis(const HFnTransform& transform, const HPoint& angles);
    // Joint orientation, or the pre-rotation on nodes that have none.
    static void GetJointOrient(const HFnTransform& transform, HPoint& angles);
    static void SetJointOrient(const HFnTransform& transform, const HPoint& angles);
    // A matrix attribute as sixteen doubles, row by row, through scripts.
    // useInfoName names the plug by the host's plug text (nodes outside
    // the DAG).
    static void SetPlugMatrix(const HPlug& plug, const double values[16], bool useInfoName);
    // The transform's rotation order as the format's code (ERotationOrder,
    // the same axes in the same order of application); XYZ when unknown.
    static int GetRotationOrder(const HFnTransform& transform);
    static void GetPlugMatrix(const HPlug& plug, double values[16], bool useInfoName);

    // Sets translation, rotation and scaling of a host transform so that it
    // has the given local matrix or, in world mode, the given world matrix
    // with its pivots, rotate axis, joint orientation and segment scale
    // compensation as they are. Only the first three columns are read.
    static void SetHFnTransformNode(HFnTransform& transform, const VQmtMatrix& matrix, bool world);
    // Kept in the interface for a camera and its interest node; it changes
    // neither (nothing depends on it).
    static void MatrixConvertCameraInterest(VQmtNode* camera, VQmtNode* interest)
    {
        (void)camera;
        (void)interest;
    }

    // One double attribute by name on the node of a DAG path.
    static double GetHoxaDoublePlugValue(const HDagPath& path, const char* name);
    static bool SetHoxaDoublePlugValue(const HDagPath& path, const char* name, double value);
    // The first node of that name; the null object when there is none.
    static HObject GetNodeNamed(const char* name);

    // Where LogMessage also logs; neither is owned.
    static void SetLogger(VQmtSdkManager* manager, VQmtMessageEmitter* emitter);
    static void LogMessage(const VString& title, const VString& message);
    static VQmtMessageEmitter* smLog;
    static VQmtSdkManager* smManager;

    // Replaces every occurrence of pattern, left to right; the text put in
    // is not searched again. The C-string form returns a buffer that stays
    // valid until the next call.
    static const char* Replace(const char* text, const char* pattern, const char* replacement);
    static VString& Replace(VString& text, const char* pattern, const char* replacement);
    // A DAG name for people: "|" shown as " / ".
    static VString MakeItReadable(const VString& name);
    // The host's default cameras and the format's producer cameras.
    static bool IsCameraNameReserved(const char* name);
    // Display colour from a palette of twenty; index must not be negative.
    static void SetShapeCurveColor(VFCurve* curve, int index);
    // Plots animation layers into the base layer, over the whole tree.
    // Over the node and every node below it (children first), without
    // recursion; the curves of one node.
    static void MergeAllLayerAnimation(QmtHoxaNode* root);
    static void MergeOwnLayerAnimation(QmtHoxaNode* node);
    static void MergeAllLayerAnimation(VFCurveNode* curveNode);
    // Light intensity at distance under a decay rule: 1/r, 1/r^2, 1/r^3 of
    // r = distance / decayStart beyond the decay start.
    static double CalculateIntensity(double intensity, VQmtLight::EDecayType decayType, double decayStart,
                                     double distance);
    // Keeps text from the first open character up to (without) the next
    // close character.
    static bool GetStringBetweenToken(VString& text, char open, char close);

    // Light intensity against distance (key time in seconds = distance)
    // from the light's decay and near and far attenuation. False when the
    // light gives no curve.
    static bool CreateIntensityCurve(VQmtLight* light, VFCurve* curve, double intensity);

    // Export type of an animated plug: 0 nothing to export, 1 copy the
    // animation curve's keys, 2 bake the values (a driven key, whose keys
    // lie over another attribute's values and not over time, is baked).
    static int PlugExportType(const HPlug& plug);
    // Whether an animation curve is keyed over something other than time:
    // over a unitless input (a driven key), or over whatever feeds its
    // input. Its keys' inputs are no times and are never written as such.
    static bool IsDrivenKey(const HFnAnimCurve& curve);
    // A curve's rotation interpolation ("quaternion", "none", ...) asked by
    // one "rotationInterpolation -q" command, for hosts whose curves cannot
    // answer it themselves; empty when the command gives no answer.
    static HString RotationInterpolationByCommand(const HString& curveName);
    // The first non-zero export type of the three children.
    static int VectorPlugExportType(const HPlug& plug);
    // A translate, rotate or scale channel with something to export.
    static bool IsAnimated(const HFnDependencyNode& transform);
    // A numeric or enumeration attribute added by users or the plug-in with
    // something to export.
    static bool IsUserPropertiesAnimated(const HFnDependencyNode& transform);
    // A child of the node's translate, rotate or scale compound.
    static bool IsTranslationPlug(const HPlug& plug);
    static bool IsRotationPlug(const HPlug& plug);
    static bool IsScalingPlug(const HPlug& plug);
    // A joint (or the parent joints above it) that starts an IK handle.
    static bool IsInIkChain(const HObject& object);
    // A joint driven by the character solver.
    static bool IsInSmk(const HPlug& plug);
    static bool IsDrivenByGeometryConstraint(const HObject& object);
    static bool FindSmkHandle(const HObject& dagNode, bool viaHandle, HDagPath& outPath);
    // What the DAG holds of constraints and characters, found by one walk
    // that stops once every answer is known.
    struct SceneConstraintContents
    {
        bool supportedConstraints = false;
        bool unsupportedConstraints = false;
        bool characters = false;
    };
    static SceneConstraintContents SceneConstraintContentsOf();
    static bool SceneContainsContraintsSupportedByQMT();
    static bool SceneContainsContraintsNotSupportedByQMT();
    static bool SceneContainsCharacters();
    // The first node of the type met walking the graph from start
    // (direction 0 downstream, 1 upstream).
    static bool GetDependencyOfThisType(const HObject& start, HFn::Type type, HObject& out, int direction,
                                        HFn::Type filter);
    // As above, and that first node carries the name.
    static bool GetDependencyOfThisTypeAndName(const HObject& start, HFn::Type type, const char* name, HObject& out,
                                               int direction, HFn::Type filter);

    // Bind poses: the node's own "bindPose" attribute, or its element of a
    // dag pose's world matrices (the skin's pose when a skin is given).
    static bool FindBindPosePlug(const QmtHoxaNode& node, const HObject* skin, HPlug& out);
    static bool GetBindPoseMatrix(const QmtHoxaNode& node, VQmtMatrix& matrix, const HObject* skin);
    // Stores a bind-pose world matrix on the host side. True when a host
    // attribute was written.
    static bool SetBindPoseMatrix(QmtHoxaNode& node, const VQmtMatrix& matrix);
    // Takes a node's pre- and post-rotation out of the matrix's rotation.
    static void RemovePreAndPostFromRotation(VQmtNode& node, VQmtMatrix& matrix);

    // Adds a numeric host attribute (bool, int or double) named like a
    // format property; a null plug after any failure.
    static HPlug QmtToHoxaProperty(VQmtObject* object, const HObject& hostObject, const char* name, EQmtType type,
                                   HStatus* status);
    // Adds one attribute per property and writes the property's value.
    static HStatus QmtToHoxaProperty(VQmtObject* object, const HObject& hostObject,
                                     const VArrayTemplate<VQmtProperty>& properties);
    // factor x the node's double property into the host attribute.
    static bool ImportAttribute(QmtHoxaNode& node, const char* propertyName, const char* attributeName,
                                const VQmtDataType& dataType, double factor);
    // factor x the host attribute into the format property (made when
    // missing, marked animated when the attribute has keys).
    static bool ExportAttribute(QmtHoxaNode& node, const char* attributeName, const char* propertyName,
                                const VQmtDataType& dataType, double factor);
    // The object's property named like the plug's attribute.
    static VQmtProperty HoxaToQmtProperty(VQmtObject* object, const HPlug& plug, HStatus* status);
    // Copies bool, int and double plug values into the properties of the
    // same names; failure when a plug has none.
    static HStatus HoxaToQmtProperty(VQmtObject* object, const HPlugArray& plugs);
    // A DAG path for messages, at most 180 characters.
    static VString MakeReadablePath(const HDagPath* path);

    // Option defaults that depend on the host scene (units, frame rate, up
    // axis, animation range) and, on import, on the file's axis system and
    // unit when the reader reports them (null otherwise).
    static void ComputeDynamicImportOptions(VQmtIOSettings& settings, const VQmtAxisSystem* axisSystem,
                                            const VQmtSystemUnit* systemUnit);
    static void ComputeDynamicExportOptions(VQmtIOSettings& settings);
    // The export options that follow the host's frame rate (the curves'
    // resampling rate and the Collada writer's sampling rate) take the
    // host's current rate when they still hold the rate last computed for
    // them, as an export with the stored options needs after an import
    // changed the host's time unit; a rate the user set stays.
    static void FollowHostFrameRate(VQmtIOSettings& settings);
    static void ComputeMasterScale(bool import, VQmtIOSettings& settings);
    static void ComputeMasterFrameRate(bool store, VQmtIOSettings& settings);
    // The unit the master-unit options were last written for; 0 when the
    // plug-in is loaded.
    static void ResetCurrentSystemUnits();

private:
    static void ComputeUnits(VQmtIOSettings& settings);
    static int smCurrentSystemUnits;
    // The host rate the frame-rate export options were last given; 0 before.
    static double smExportFrameRate;
    static HString ScriptPlugName(const HPlug& plug, bool useInfoName);
};
