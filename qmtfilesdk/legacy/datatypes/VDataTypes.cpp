/*
 * Creates one static object for each channel data type and publishes its address through the
 * DataType member of its class, so code can refer to a type as VDataTypeColor::DataType. A derived
 * type hands its name to the constructor of its family (Number, Vector, Vector4 or Matrix) and
 * then stores that family's own object in mBaseDataType, which leaves a single step from a type to
 * its family. A few types also override GetMemberName to label their components. A new type needs
 * four matching pieces: a declaration in the header, an instance, a DataType definition and a
 * constructor.
 */
#include "legacy/datatypes/VDataTypes.h"

// The registered instances, constructed and registered at load time in this
// order; the table of types is kept sorted by name whatever the order.
namespace {
// The family objects stand first because objects in one source file are constructed from top to
// bottom. The later instances keep a pointer to Number, Vector, Vector4 or Matrix, and with this
// order the family object is already complete when they do. Time is the one family that no type
// here derives from.
VDataTypeNumber sNumber("Number");
VDataTypeTime sTime("Time");
VDataTypeVector sVector("Vector");
VDataTypeVector4 sVector4("Vector4");
VDataTypeMatrix sMatrix("Matrix");
VDataTypeReal sReal("Real");
VDataTypeInteger sInteger("Integer");
VDataTypeFloat sFloat("Float");
VDataTypeAction sAction("Action");
VDataTypeIntensity sIntensity("Intensity");
// The string is the registered name and cannot be worked out from the class name: this one has a
// space and a small "a", while FieldOfView below has no space and VDataTypeColorHSB is plain
// "HSB". Take names from this list instead of building them from class names.
VDataTypeConeAngle sConeAngle("Cone angle");
VDataTypeFog sFog("Fog");
VDataTypeShape sShape("Shape");
VDataTypeFieldOfView sFieldOfView("FieldOfView");
VDataTypeFieldOfViewX sFieldOfViewX("FieldOfViewX");
VDataTypeFieldOfViewY sFieldOfViewY("FieldOfViewY");
VDataTypeOpticalCenterX sOpticalCenterX("OpticalCenterX");
VDataTypeOpticalCenterY sOpticalCenterY("OpticalCenterY");
VDataTypeRoll sRoll("Roll");
VDataTypeCameraIndex sCameraIndex("Camera Index");
VDataTypeTimeWarp sTimeWarp("TimeWarp");
VDataTypeVisibility sVisibility("Visibility");
VDataTypeBool sBool("Bool");
VDataTypeEnum sEnum("Enum");
VDataTypeColor sColor("Color");
VDataTypeColorAndAlpha sColorAndAlpha("ColorAndAlpha");
VDataTypeTranslationUV sTranslationUV("Translation UV");
VDataTypeScalingUV sScalingUV("Scaling UV");
VDataTypeColorHSB sColorHSB("HSB");
VDataTypeTranslation sTranslation("Translation");
VDataTypeScaling sScaling("Scaling");
VDataTypeRotation sRotation("Rotation");
VDataTypeLclTranslation sLclTranslation("Lcl Translation");
VDataTypeLclScaling sLclScaling("Lcl Scaling");
VDataTypeLclRotation sLclRotation("Lcl Rotation");
VDataTypeMatrixTranslation sMatrixTranslation("Matrix Translation");
VDataTypeMatrixScaling sMatrixScaling("Matrix Scaling");
VDataTypeMatrixRotation sMatrixRotation("Matrix Rotation");
VDataTypeMatrixTransformation sMatrixTransformation("Matrix Transformation");
VDataTypeOrientation sOrientation("Orientation");
VDataTypeLookAt sLookAt("Look at");
VDataTypeQuaternion sQuaternion("Quaternion");
VDataTypeLclQuaternion sLclQuaternion("Lcl Quaternion");
VDataTypeOcclusion sOcclusion("Occlusion");
VDataTypeWeight sWeight("Weight");
VDataTypeIKReachTranslation sIKReachTranslation("IK Reach Translation");
VDataTypeIKReachRotation sIKReachRotation("IK Reach Rotation");
} // namespace

// These definitions stand below the instances, yet the constructors above already read them. That
// works because the address of a static object is a constant, so the pointers are filled in before
// any constructor in this file runs. An initialiser that had to be computed at run time, such as a
// function call, would run after the instances, and the derived types would then copy a null
// family pointer.
VDataType* const VDataTypeNumber::DataType = &sNumber;
VDataType* const VDataTypeTime::DataType = &sTime;
VDataType* const VDataTypeVector::DataType = &sVector;
VDataType* const VDataTypeVector4::DataType = &sVector4;
VDataType* const VDataTypeMatrix::DataType = &sMatrix;
VDataType* const VDataTypeReal::DataType = &sReal;
VDataType* const VDataTypeInteger::DataType = &sInteger;
VDataType* const VDataTypeFloat::DataType = &sFloat;
VDataType* const VDataTypeAction::DataType = &sAction;
VDataType* const VDataTypeIntensity::DataType = &sIntensity;
VDataType* const VDataTypeConeAngle::DataType = &sConeAngle;
VDataType* const VDataTypeFog::DataType = &sFog;
VDataType* const VDataTypeShape::DataType = &sShape;
VDataType* const VDataTypeFieldOfView::DataType = &sFieldOfView;
VDataType* const VDataTypeFieldOfViewX::DataType = &sFieldOfViewX;
VDataType* const VDataTypeFieldOfViewY::DataType = &sFieldOfViewY;
VDataType* const VDataTypeOpticalCenterX::DataType = &sOpticalCenterX;
VDataType* const VDataTypeOpticalCenterY::DataType = &sOpticalCenterY;
VDataType* const VDataTypeRoll::DataType = &sRoll;
VDataType* const VDataTypeCameraIndex::DataType = &sCameraIndex;
VDataType* const VDataTypeTimeWarp::DataType = &sTimeWarp;
VDataType* const VDataTypeVisibility::DataType = &sVisibility;
VDataType* const VDataTypeBool::DataType = &sBool;
VDataType* const VDataTypeEnum::DataType = &sEnum;
VDataType* const VDataTypeColor::DataType = &sColor;
VDataType* const VDataTypeColorAndAlpha::DataType = &sColorAndAlpha;
VDataType* const VDataTypeTranslationUV::DataType = &sTranslationUV;
VDataType* const VDataTypeScalingUV::DataType = &sScalingUV;
VDataType* const VDataTypeColorHSB::DataType = &sColorHSB;
VDataType* const VDataTypeTranslation::DataType = &sTranslation;
VDataType* const VDataTypeScaling::DataType = &sScaling;
VDataType* const VDataTypeRotation::DataType = &sRotation;
VDataType* const VDataTypeLclTranslation::DataType = &sLclTranslation;
VDataType* const VDataTypeLclScaling::DataType = &sLclScaling;
VDataType* const VDataTypeLclRotation::DataType = &sLclRotation;
VDataType* const VDataTypeMatrixTranslation::DataType = &sMatrixTranslation;
VDataType* const VDataTypeMatrixScaling::DataType = &sMatrixScaling;
VDataType* const VDataTypeMatrixRotation::DataType = &sMatrixRotation;
VDataType* const VDataTypeMatrixTransformation::DataType = &sMatrixTransformation;
VDataType* const VDataTypeOrientation::DataType = &sOrientation;
VDataType* const VDataTypeLookAt::DataType = &sLookAt;
VDataType* const VDataTypeQuaternion::DataType = &sQuaternion;
VDataType* const VDataTypeLclQuaternion::DataType = &sLclQuaternion;
VDataType* const VDataTypeOcclusion::DataType = &sOcclusion;
VDataType* const VDataTypeWeight::DataType = &sWeight;
VDataType* const VDataTypeIKReachTranslation::DataType = &sIKReachTranslation;
VDataType* const VDataTypeIKReachRotation::DataType = &sIKReachRotation;

// The pattern for the derived types below: the name goes up to the family constructor, and the
// body only sets the family link.
VDataTypeReal::VDataTypeReal(const char* name) : VDataTypeNumber(name)
{
    // The body runs after the VDataTypeNumber constructor, so this value replaces whatever that
    // constructor left in mBaseDataType. The family is named twice, as the base class and here;
    // when a type moves to another family both must change, or the C++ type and the link would
    // disagree.
    mBaseDataType = VDataTypeNumber::DataType;
}

VDataTypeInteger::VDataTypeInteger(const char* name) : VDataTypeNumber(name)
{
    mBaseDataType = VDataTypeNumber::DataType;
}

VDataTypeFloat::VDataTypeFloat(const char* name) : VDataTypeNumber(name)
{
    mBaseDataType = VDataTypeNumber::DataType;
}

VDataTypeAction::VDataTypeAction(const char* name) : VDataTypeNumber(name)
{
    mBaseDataType = VDataTypeNumber::DataType;
}

VDataTypeIntensity::VDataTypeIntensity(const char* name) : VDataTypeNumber(name)
{
    mBaseDataType = VDataTypeNumber::DataType;
}

VDataTypeConeAngle::VDataTypeConeAngle(const char* name) : VDataTypeNumber(name)
{
    mBaseDataType = VDataTypeNumber::DataType;
}

VDataTypeFog::VDataTypeFog(const char* name) : VDataTypeNumber(name)
{
    mBaseDataType = VDataTypeNumber::DataType;
}

VDataTypeShape::VDataTypeShape(const char* name) : VDataTypeNumber(name)
{
    mBaseDataType = VDataTypeNumber::DataType;
}

VDataTypeFieldOfView::VDataTypeFieldOfView(const char* name) : VDataTypeNumber(name)
{
    mBaseDataType = VDataTypeNumber::DataType;
}

VDataTypeFieldOfViewX::VDataTypeFieldOfViewX(const char* name) : VDataTypeNumber(name)
{
    mBaseDataType = VDataTypeNumber::DataType;
}

VDataTypeFieldOfViewY::VDataTypeFieldOfViewY(const char* name) : VDataTypeNumber(name)
{
    mBaseDataType = VDataTypeNumber::DataType;
}

VDataTypeOpticalCenterX::VDataTypeOpticalCenterX(const char* name) : VDataTypeNumber(name)
{
    mBaseDataType = VDataTypeNumber::DataType;
}

VDataTypeOpticalCenterY::VDataTypeOpticalCenterY(const char* name) : VDataTypeNumber(name)
{
    mBaseDataType = VDataTypeNumber::DataType;
}

VDataTypeRoll::VDataTypeRoll(const char* name) : VDataTypeNumber(name)
{
    mBaseDataType = VDataTypeNumber::DataType;
}

VDataTypeCameraIndex::VDataTypeCameraIndex(const char* name) : VDataTypeNumber(name)
{
    mBaseDataType = VDataTypeNumber::DataType;
}

// In spite of its name this type belongs to Number and not to Time, so its family link is the same
// as that of Real.
VDataTypeTimeWarp::VDataTypeTimeWarp(const char* name) : VDataTypeNumber(name)
{
    mBaseDataType = VDataTypeNumber::DataType;
}

VDataTypeVisibility::VDataTypeVisibility(const char* name) : VDataTypeNumber(name)
{
    mBaseDataType = VDataTypeNumber::DataType;
}

// Bool, like Integer and Enum, has Number as its family, so following mBaseDataType from it leads
// to VDataTypeNumber::DataType.
VDataTypeBool::VDataTypeBool(const char* name) : VDataTypeNumber(name)
{
    mBaseDataType = VDataTypeNumber::DataType;
}

VDataTypeEnum::VDataTypeEnum(const char* name) : VDataTypeNumber(name)
{
    mBaseDataType = VDataTypeNumber::DataType;
}

// Linked to Vector, whereas the variant with alpha below is linked to Vector4 because it names a
// fourth component.
VDataTypeColor::VDataTypeColor(const char* name) : VDataTypeVector(name)
{
    mBaseDataType = VDataTypeVector::DataType;
}

const char* VDataTypeColor::GetMemberName(int index)
{
    static const char* const names[] = {"r", "g", "b"};
    // The range is tested before the array is read, so a bad index never reaches it: 2 gives "b",
    // while 3 and -1 both give "?". The result is never null and points to a string literal, so
    // the caller may keep it and must not free it. The 3 repeats the length of the array and has
    // to change with it.
    return index >= 0 && index < 3 ? names[index] : "?";
}

VDataTypeColorAndAlpha::VDataTypeColorAndAlpha(const char* name) : VDataTypeVector4(name)
{
    mBaseDataType = VDataTypeVector4::DataType;
}

const char* VDataTypeColorAndAlpha::GetMemberName(int index)
{
    static const char* const names[] = {"r", "g", "b", "a"};
    // The bound is 4 here, so index 3 answers "a" where VDataTypeColor answers "?". The first
    // three names are the same in both types.
    return index >= 0 && index < 4 ? names[index] : "?";
}

// There is no family of two components here, so the UV types are built on Vector and narrow it
// only through the names they give.
VDataTypeTranslationUV::VDataTypeTranslationUV(const char* name) : VDataTypeVector(name)
{
    mBaseDataType = VDataTypeVector::DataType;
}

const char* VDataTypeTranslationUV::GetMemberName(int index)
{
    static const char* const names[] = {"U", "V"};
    // Only two components have a name. Index 1 gives "V" and index 2 already gives "?", although
    // the type derives from VDataTypeVector just as the three-name colour types do.
    return index >= 0 && index < 2 ? names[index] : "?";
}

VDataTypeScalingUV::VDataTypeScalingUV(const char* name) : VDataTypeVector(name)
{
    mBaseDataType = VDataTypeVector::DataType;
}

const char* VDataTypeScalingUV::GetMemberName(int index)
{
    static const char* const names[] = {"U", "V"};
    // Same names and bound as VDataTypeTranslationUV, held in a separate array, so a change to one
    // type's labels does not reach the other.
    return index >= 0 && index < 2 ? names[index] : "?";
}

// Shares the Vector family with VDataTypeColor but is not derived from it, so the two are told
// apart by their DataType pointers and not by their family link.
VDataTypeColorHSB::VDataTypeColorHSB(const char* name) : VDataTypeVector(name)
{
    mBaseDataType = VDataTypeVector::DataType;
}

const char* VDataTypeColorHSB::GetMemberName(int index)
{
    static const char* const names[] = {"H", "S", "B"};
    // The letters are capitals, unlike those of VDataTypeColor: index 2 is "B" here and "b" there,
    // so a comparison that respects case keeps the two apart.
    return index >= 0 && index < 3 ? names[index] : "?";
}

// This type and the other transform types that follow keep the component names of their family, as
// they do not override GetMemberName.
VDataTypeTranslation::VDataTypeTranslation(const char* name) : VDataTypeVector(name)
{
    mBaseDataType = VDataTypeVector::DataType;
}

VDataTypeScaling::VDataTypeScaling(const char* name) : VDataTypeVector(name)
{
    mBaseDataType = VDataTypeVector::DataType;
}

VDataTypeRotation::VDataTypeRotation(const char* name) : VDataTypeVector(name)
{
    mBaseDataType = VDataTypeVector::DataType;
}

VDataTypeLclTranslation::VDataTypeLclTranslation(const char* name) : VDataTypeVector(name)
{
    mBaseDataType = VDataTypeVector::DataType;
}

VDataTypeLclScaling::VDataTypeLclScaling(const char* name) : VDataTypeVector(name)
{
    mBaseDataType = VDataTypeVector::DataType;
}

VDataTypeLclRotation::VDataTypeLclRotation(const char* name) : VDataTypeVector(name)
{
    mBaseDataType = VDataTypeVector::DataType;
}

// The four Matrix types link to Matrix, so VDataTypeMatrixTranslation and VDataTypeTranslation
// have different families in spite of their similar names.
VDataTypeMatrixTranslation::VDataTypeMatrixTranslation(const char* name) : VDataTypeMatrix(name)
{
    mBaseDataType = VDataTypeMatrix::DataType;
}

VDataTypeMatrixScaling::VDataTypeMatrixScaling(const char* name) : VDataTypeMatrix(name)
{
    mBaseDataType = VDataTypeMatrix::DataType;
}

VDataTypeMatrixRotation::VDataTypeMatrixRotation(const char* name) : VDataTypeMatrix(name)
{
    mBaseDataType = VDataTypeMatrix::DataType;
}

VDataTypeMatrixTransformation::VDataTypeMatrixTransformation(const char* name) : VDataTypeMatrix(name)
{
    mBaseDataType = VDataTypeMatrix::DataType;
}

VDataTypeOrientation::VDataTypeOrientation(const char* name) : VDataTypeVector(name)
{
    mBaseDataType = VDataTypeVector::DataType;
}

VDataTypeLookAt::VDataTypeLookAt(const char* name) : VDataTypeVector(name)
{
    mBaseDataType = VDataTypeVector::DataType;
}

// Both quaternion types use the four-component family, unlike the Rotation types, which are linked
// to Vector.
VDataTypeQuaternion::VDataTypeQuaternion(const char* name) : VDataTypeVector4(name)
{
    mBaseDataType = VDataTypeVector4::DataType;
}

VDataTypeLclQuaternion::VDataTypeLclQuaternion(const char* name) : VDataTypeVector4(name)
{
    mBaseDataType = VDataTypeVector4::DataType;
}

VDataTypeOcclusion::VDataTypeOcclusion(const char* name) : VDataTypeNumber(name)
{
    mBaseDataType = VDataTypeNumber::DataType;
}

VDataTypeWeight::VDataTypeWeight(const char* name) : VDataTypeNumber(name)
{
    mBaseDataType = VDataTypeNumber::DataType;
}

// A Number type, although Translation itself is a Vector type; the same holds for the rotation
// counterpart below. Code that picks a value layout by family must not go by the word in the name.
VDataTypeIKReachTranslation::VDataTypeIKReachTranslation(const char* name) : VDataTypeNumber(name)
{
    mBaseDataType = VDataTypeNumber::DataType;
}

VDataTypeIKReachRotation::VDataTypeIKReachRotation(const char* name) : VDataTypeNumber(name)
{
    mBaseDataType = VDataTypeNumber::DataType;
}
