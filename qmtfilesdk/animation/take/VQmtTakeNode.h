/*
 * Gives access to the animation curves of one take through lookups by path, data type, property or
 * constrained object. One table of channel names drives both the declarations here and the bodies
 * in the source file, so a row added to it yields a complete getter. The take owns its tree of
 * curve nodes from construction to destruction, and what the lookups return are pointers into that
 * tree, except for shape channels, which come from the geometry. A failed lookup returns null and
 * leaves its error to be read from the take afterwards.
 */
#pragma once

#include "base/core/VError.h"
#include "base/core/VString.h"
#include "base/math/VQmtVector4.h"
#include "base/time/VTime.h"

#include <memory>

// The header handles these types only through pointers, so declaring them is enough; code that
// calls methods on a returned curve includes animation/fcurve/VFCurve.h itself.
class VDataType;
class VFCurve;
class IQmtShapeChannels;
class VFCurveNode;
class VQmtObject;
class VQmtProperty;

// The named channels of the take node: getter, node, channel and sub-channel
// names; a null name skips its step of the lookup.
#define QMT_TAKE_NODE_GETTERS(X)                                                                                       \
    X(GetTranslationX, "Transform", "T", "X")                                                                          \
    X(GetTranslationY, "Transform", "T", "Y")                                                                          \
    X(GetTranslationZ, "Transform", "T", "Z")                                                                          \
    X(GetEulerRotationX, "Transform", "R", "X")                                                                        \
    X(GetEulerRotationY, "Transform", "R", "Y")                                                                        \
    X(GetEulerRotationZ, "Transform", "R", "Z")                                                                        \
    X(GetScaleX, "Transform", "S", "X")                                                                                \
    X(GetScaleY, "Transform", "S", "Y")                                                                                \
    X(GetScaleZ, "Transform", "S", "Z")                                                                                \
    X(GetColorR, nullptr, "Color", "X")                                                                                \
    X(GetColorG, nullptr, "Color", "Y")                                                                                \
    X(GetColorB, nullptr, "Color", "Z")                                                                                \
    X(GetLightIntensity, nullptr, nullptr, "Intensity")                                                                \
    X(GetLightConeAngle, nullptr, nullptr, "Cone angle")                                                               \
    X(GetLightFog, nullptr, nullptr, "Fog")                                                                            \
    X(GetCameraFieldOfView, nullptr, nullptr, "FieldOfView")                                                           \
    X(GetCameraFieldOfViewX, nullptr, nullptr, "FieldOfViewX")                                                         \
    X(GetCameraFieldOfViewY, nullptr, nullptr, "FieldOfViewY")                                                         \
    X(GetCameraFocalLength, nullptr, nullptr, "FocalLength")                                                           \
    X(GetCameraOpticalCenterX, nullptr, nullptr, "OpticalCenterX")                                                     \
    X(GetCameraOpticalCenterY, nullptr, nullptr, "OpticalCenterY")                                                     \
    X(GetCameraRoll, nullptr, nullptr, "Roll")                                                                         \
    X(GetCameraTurnTable, nullptr, nullptr, "TurnTable")                                                               \
    X(GetCameraIndex, nullptr, nullptr, "Camera Index")                                                                \
    X(GetBackgroundColorR, nullptr, "BackgroundColor", "X")                                                            \
    X(GetBackgroundColorG, nullptr, "BackgroundColor", "Y")                                                            \
    X(GetBackgroundColorB, nullptr, "BackgroundColor", "Z")                                                            \
    X(GetTextureTranslationX, nullptr, "Translation", "X")                                                             \
    X(GetTextureTranslationY, nullptr, "Translation", "Y")                                                             \
    X(GetTextureTranslationZ, nullptr, "Translation", "Z")                                                             \
    X(GetTextureEulerRotationX, nullptr, "Rotation", "X")                                                              \
    X(GetTextureEulerRotationY, nullptr, "Rotation", "Y")                                                              \
    X(GetTextureEulerRotationZ, nullptr, "Rotation", "Z")                                                              \
    X(GetTextureScaleX, nullptr, "Scaling", "X")                                                                       \
    X(GetTextureScaleY, nullptr, "Scaling", "Y")                                                                       \
    X(GetTextureScaleZ, nullptr, "Scaling", "Z")                                                                       \
    X(GetTextureAlpha, nullptr, nullptr, "Alpha")                                                                      \
    X(GetMaterialEmissiveColorR, nullptr, "Emissive", "X")                                                             \
    X(GetMaterialEmissiveColorG, nullptr, "Emissive", "Y")                                                             \
    X(GetMaterialEmissiveColorB, nullptr, "Emissive", "Z")                                                             \
    X(GetMaterialAmbientColorR, nullptr, "Ambient", "X")                                                               \
    X(GetMaterialAmbientColorG, nullptr, "Ambient", "Y")                                                               \
    X(GetMaterialAmbientColorB, nullptr, "Ambient", "Z")                                                               \
    X(GetMaterialDiffuseColorR, nullptr, "Diffuse", "X")                                                               \
    X(GetMaterialDiffuseColorG, nullptr, "Diffuse", "Y")                                                               \
    X(GetMaterialDiffuseColorB, nullptr, "Diffuse", "Z")                                                               \
    X(GetMaterialSpecularColorR, nullptr, "Specular", "X")                                                             \
    X(GetMaterialSpecularColorG, nullptr, "Specular", "Y")                                                             \
    X(GetMaterialSpecularColorB, nullptr, "Specular", "Z")                                                             \
    X(GetMaterialOpacity, nullptr, nullptr, "Opacity")                                                                 \
    X(GetMaterialReflectivity, nullptr, nullptr, "Reflectivity")                                                       \
    X(GetMaterialShininess, nullptr, nullptr, "Shininess")                                                             \
    X(GetPositionConstraintOffsetX, nullptr, "Translation", "X")                                                       \
    X(GetPositionConstraintOffsetY, nullptr, "Translation", "Y")                                                       \
    X(GetPositionConstraintOffsetZ, nullptr, "Translation", "Z")                                                       \
    X(GetRotationConstraintOffsetX, nullptr, "Rotation", "X")                                                          \
    X(GetRotationConstraintOffsetY, nullptr, "Rotation", "Y")                                                          \
    X(GetRotationConstraintOffsetZ, nullptr, "Rotation", "Z")                                                          \
    X(GetScaleConstraintOffsetX, nullptr, "Scaling", "X")                                                              \
    X(GetScaleConstraintOffsetY, nullptr, "Scaling", "Y")                                                              \
    X(GetScaleConstraintOffsetZ, nullptr, "Scaling", "Z")                                                              \
    X(GetAimConstraintOffsetX, nullptr, "RotationOffset", "X")                                                         \
    X(GetAimConstraintOffsetY, nullptr, "RotationOffset", "Y")                                                         \
    X(GetAimConstraintOffsetZ, nullptr, "RotationOffset", "Z")                                                         \
    X(GetAimConstraintWorldUpVectorX, nullptr, "WorldUpVector", "X")                                                   \
    X(GetAimConstraintWorldUpVectorY, nullptr, "WorldUpVector", "Y")                                                   \
    X(GetAimConstraintWorldUpVectorZ, nullptr, "WorldUpVector", "Z")                                                   \
    X(GetAimConstraintAimVectorX, nullptr, "AimVector", "X")                                                           \
    X(GetAimConstraintAimVectorY, nullptr, "AimVector", "Y")                                                           \
    X(GetAimConstraintAimVectorZ, nullptr, "AimVector", "Z")                                                           \
    X(GetAimConstraintUpVectorX, nullptr, "UpVector", "X")                                                             \
    X(GetAimConstraintUpVectorY, nullptr, "UpVector", "Y")                                                             \
    X(GetAimConstraintUpVectorZ, nullptr, "UpVector", "Z")                                                             \
    X(GetSCIKConstraintWeight, nullptr, nullptr, "Weight")                                                             \
    X(GetSCIKConstraintTwist, nullptr, nullptr, "Twist")                                                               \
    X(GetSCIKConstraintPoleVectorX, nullptr, "PoleVector", "X")                                                        \
    X(GetSCIKConstraintPoleVectorY, nullptr, "PoleVector", "Y")                                                        \
    X(GetSCIKConstraintPoleVectorZ, nullptr, "PoleVector", "Z")

// One animated object's animation in one take: the take's name and a tree of
// curve nodes under a root named "Defaults", with lookups of the curves by
// path, data type and property, and an error object naming the last failed
// lookup.
class VQmtTakeNode
{
public:
    // The IDs double as indexes into the message table of the source file, so they run from 0
    // without gaps.
    enum
    {
        // Zero is a real error here, not the absence of one: compare GetLastErrorID with this name
        // and do not test the ID for being nonzero.
        eCurveNotFound = 0,
        // Stays last and equal to the number of IDs above it, because it sizes the message table
        // and is handed to VError as the count.
        eErrorCount = 1
    };

    // A null name is stored as an empty one. The tree starts with its root node alone.
    explicit VQmtTakeNode(const char* name);
    // Takes a non-const reference, so a const take or a temporary cannot be copied. The copy keeps
    // the name and gets its own clone of the root.
    VQmtTakeNode(VQmtTakeNode& other);
    // A copy of the other take's curves under another name.
    VQmtTakeNode(VQmtTakeNode& other, const char* name);
    // Destroys the root, so a node obtained from GetVFCurveNode must not be used after the take is
    // gone.
    ~VQmtTakeNode();

    // A memberwise assignment would leave two takes with the same mRoot, each destroying it. There
    // is no move either, since the declared copy constructor and destructor suppress it.
    VQmtTakeNode& operator=(const VQmtTakeNode&) = delete;

    // Null clears the name. The name also matters to GetShapeChannel, which asks the geometry for
    // the channel of the take so named.
    void SetName(const char* name);
    // The pointer comes from mName's own buffer, so do not keep it past a SetName or the end of
    // the take.
    const char* GetName() const;
    // Hands out the take's own root and not a copy: edits made through it change this take, even
    // when the take is const. Ownership stays here, so the caller must not destroy it.
    VFCurveNode* GetVFCurveNode() const { return mRoot; }
    // Answered by the root node, which receives both references and whose result is returned
    // unchanged.
    bool GetAnimationInterval(VTime& start, VTime& stop);

    // ---- Curve lookups -------------------------------------------------------------------
    VFCurve* GetVFCurve(const char* node, const char* channel, const char* subChannel);
    // Does the actual search for the overload above. It can record an error although it is const,
    // because mError is mutable.
    VFCurve* GetVFCurve(const char* node, const char* channel, const char* subChannel) const;
    // The third argument alone tells this overload from the one by name, so a literal nullptr
    // there is ambiguous and does not compile; a null must be given a type first.
    VFCurve* GetVFCurve(const char* node, const char* channel, VDataType* type);
    // A null type skips the last step, as a null name does, and leaves the curve of the node
    // reached by the two names.
    VFCurve* GetVFCurve(const char* node, const char* channel, VDataType* type) const;
    // True only when the curve exists and holds at least one key, so a channel with just a default
    // value is not animated. A missing curve also sets the last error.
    bool IsChannelAnimated(const char* node, const char* channel, const char* subChannel);
    // Same test as by name, with the last step chosen by data type.
    bool IsChannelAnimated(const char* node, const char* channel, VDataType* type);
    // Searches the tree for the property's name, with the local translation, rotation and scaling
    // shortened to "T", "R" and "S". Null, with the error set, for a null property or a name not
    // found.
    VFCurveNode* GetPropertyAnimation(VQmtProperty* property);
    // Picks one component of the property's node, counted from 0: for a translation node with
    // children X, Y and Z in that order, index 2 gives Z. An index past the last child is a failed
    // lookup.
    VFCurve* GetPropertyAnimation(VQmtProperty* property, unsigned int index);
    // The curve of a geometry's shape at an index in this take; a missing
    // channel is not created.
    VFCurve* GetShapeChannel(IQmtShapeChannels* geometry, int index);

// Uses only the getter column; the names matter when the source file expands the same rows into
// bodies.
#define QMT_TAKE_NODE_GETTER_DECLARE(getter, node, channel, subChannel) VFCurve* getter();
    // Rows with equal names reach the same curve: GetTextureTranslationX and
    // GetPositionConstraintOffsetX both look up "Translation", "X". Which one is meaningful
    // depends on the kind of object the take belongs to.
    QMT_TAKE_NODE_GETTERS(QMT_TAKE_NODE_GETTER_DECLARE)
#undef QMT_TAKE_NODE_GETTER_DECLARE

    VFCurve* GetTextureTranslationX() const;
    // These overloads let a const take be asked for its texture curves; on a non-const take the
    // call resolves to the getter made from the table. Both search for the same names.
    VFCurve* GetTextureTranslationY() const;
    VFCurve* GetTextureTranslationZ() const;
    VFCurve* GetTextureEulerRotationX() const;
    VFCurve* GetTextureEulerRotationY() const;
    VFCurve* GetTextureEulerRotationZ() const;
    VFCurve* GetTextureScaleX() const;
    VFCurve* GetTextureScaleY() const;
    VFCurve* GetTextureScaleZ() const;

    // This getter and the next three identify their channel by data type alone, with no node or
    // channel name.
    VFCurve* GetVisibility();
    VFCurve* GetOcclusion();
    VFCurve* GetIKReachTranslation();
    VFCurve* GetIKReachRotation();

    // Looks for the object's name, without its namespace prefix, followed by ".Weight". The name
    // is built anew on each call, so it follows the object's current initial name. A null object
    // is a failed lookup.
    VFCurve* GetConstraintObjectWeight(VQmtObject* object);
    // The offset getters share one naming scheme: the object's name plus ".Offset T" for
    // translation or ".Offset R" for rotation, then the axis as sub-channel.
    VFCurve* GetParentConstraintTranslationOffsetX(VQmtObject* object);
    VFCurve* GetParentConstraintTranslationOffsetY(VQmtObject* object);
    VFCurve* GetParentConstraintTranslationOffsetZ(VQmtObject* object);
    VFCurve* GetParentConstraintRotationOffsetX(VQmtObject* object);
    VFCurve* GetParentConstraintRotationOffsetY(VQmtObject* object);
    VFCurve* GetParentConstraintRotationOffsetZ(VQmtObject* object);

    // ---- Editing ---------------------------------------------------------------------------
    // Rotates the translation animation (keys and default values) by Euler
    // angles in degrees; false, with nothing changed, when a translation
    // curve is missing.
    bool AddRotationToTranslation(VQmtVector4 rotation);

    // ---- Errors --------------------------------------------------------------------------
    // The error object, made when first asked for or set: most takes never
    // fail a lookup.
    VError& GetError() const;
    // Reading the ID does not reset it, and neither does a lookup that succeeds. After several
    // lookups it therefore shows that one of them failed, not that the latest did; test the
    // returned pointer for that.
    int GetLastErrorID() const;
    // Refers to the same recorded error as GetLastErrorID and likewise creates no error object.
    const char* GetLastErrorString() const;

    // Deletes the containers below node but neither node itself nor its children of other types;
    // the caller still has to dispose of node. It reads the child count at once, so node must not
    // be null.
    static void DeleteRecursive(VFCurveNode* node);

private:
    // The common exit of failed lookups: sets eCurveNotFound and returns null. It is const so that
    // the const lookups can use it.
    VFCurve* Fail() const;
    // Builds the channel name for the constraint getters. A null subChannel makes the built name
    // the last step of the path instead of the channel.
    VFCurve* ObjectChannel(VQmtObject* object, const char* suffix, const char* subChannel);

    VString mName;
    // Owned by the take and created or cloned in each constructor. Several methods use it without
    // a null test, so it must stay set until the destructor.
    VFCurveNode* mRoot;
    // Null until the first failure or the first GetError. It is mutable because const lookups
    // record their failures here.
    mutable std::unique_ptr<VError> mError;
};
