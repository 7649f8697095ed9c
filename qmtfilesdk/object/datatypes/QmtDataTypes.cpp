/*
 * Keeps the process-wide property data types and translates between them and the type names used
 * in scene files. The constant tables hold the addresses of the global handles rather than copies,
 * so they see whatever VQmtTypesInit stores later. Init fills the handles through the manager,
 * lookups then go from a number, a name or a type through the tables, and VQmtTypesRelease empties
 * the handles again. A separate list holds the registered types, and a name lookup falls back on
 * it when the name table has no match.
 */
#include "object/datatypes/QmtDataTypes.h"

#include <cstring>

#include "base/containers/VArrayTemplate.h"
#include "object/VQmtSdkManager.h"

// DTNone has no row in kRegistrations, so neither VQmtTypesInit nor VQmtTypesRelease assigns it.
// The lookups below return it by non-const reference, so writing to the result of a failed lookup
// would change what later failed lookups give back.
VQmtDataType DTNone;
VQmtDataType DTBool;
VQmtDataType DTInteger;
VQmtDataType DTFloat;
VQmtDataType DTDouble;
VQmtDataType DTDouble2;
VQmtDataType DTDouble3;
VQmtDataType DTDouble4;
VQmtDataType DTDouble44;
VQmtDataType DTEnum;
VQmtDataType DTStringList;
VQmtDataType DTTime;
VQmtDataType DTReference;
VQmtDataType DTString;
VQmtDataType DTCharPtr;
VQmtDataType DTAction;
VQmtDataType DTEvent;
VQmtDataType DTCompound;
VQmtDataType DTBlob;
VQmtDataType DTDistance;
VQmtDataType DTDateTime;
VQmtDataType DTColor3;
VQmtDataType DTColor4;
VQmtDataType DTReferenceObject;
VQmtDataType DTReferenceProperty;
VQmtDataType DTReal;
VQmtDataType DTVector3D;
VQmtDataType DTVector4D;
VQmtDataType DTTranslation;
VQmtDataType DTRotation;
VQmtDataType DTScaling;
VQmtDataType DTQuaternion;
VQmtDataType DTLocalTranslation;
VQmtDataType DTLocalRotation;
VQmtDataType DTLocalScaling;
VQmtDataType DTLocalQuaternion;
VQmtDataType DTTransformMatrix;
VQmtDataType DTTranslationMatrix;
VQmtDataType DTRotationMatrix;
VQmtDataType DTScalingMatrix;
VQmtDataType DTMaterialEmissive;
VQmtDataType DTMaterialEmissiveFactor;
VQmtDataType DTMaterialAmbient;
VQmtDataType DTMaterialAmbientFactor;
VQmtDataType DTMaterialDiffuse;
VQmtDataType DTMaterialDiffuseFactor;
VQmtDataType DTMaterialNormalMap;
VQmtDataType DTMaterialBump;
VQmtDataType DTMaterialTransparentColor;
VQmtDataType DTMaterialTransparencyFactor;
VQmtDataType DTMaterialSpecular;
VQmtDataType DTMaterialSpecularFactor;
VQmtDataType DTMaterialShininess;
VQmtDataType DTMaterialReflection;
VQmtDataType DTMaterialReflectionFactor;
VQmtDataType DTUrl;
VQmtDataType DTXRefUrl;
VQmtDataType DTLayerElementUndefined;
VQmtDataType DTLayerElementNormal;
VQmtDataType DTLayerElementMaterial;
VQmtDataType DTLayerElementTexture;
VQmtDataType DTLayerElementPolygonGroup;
VQmtDataType DTLayerElementUV;
VQmtDataType DTLayerElementVertexColor;
VQmtDataType DTLayerElementSmoothing;
VQmtDataType DTLayerElementUserData;
VQmtDataType DTLayerElementVisibility;
VQmtDataType DTIntensity;
VQmtDataType DTConeAngle;
VQmtDataType DTFog;
VQmtDataType DTShape;
VQmtDataType DTFieldOfView;
VQmtDataType DTFieldOfViewX;
VQmtDataType DTFieldOfViewY;
VQmtDataType DTOpticalCenterX;
VQmtDataType DTOpticalCenterY;
VQmtDataType DTRoll;
VQmtDataType DTCameraIndex;
VQmtDataType DTTimeWarp;
VQmtDataType DTVisibility;
VQmtDataType DTTranslationUV;
VQmtDataType DTScalingUV;
VQmtDataType DTHSB;
VQmtDataType DTOrientation;
VQmtDataType DTLookAt;
VQmtDataType DTOcclusion;
VQmtDataType DTWeight;
VQmtDataType DTIKReachTranslation;
VQmtDataType DTIKReachRotation;
VQmtDataType DTPresets;
VQmtDataType DTStatistics;
VQmtDataType DTUnits;
VQmtDataType DTWarning;

namespace {

// One row ties a name and a basic value type to the handle that receives the created type. The
// handle pointer is not const because init and release both assign through it.
struct TypeRegistration
{
    // Names need not be unique: Reference and Visibility each stand on two rows, with a handle of
    // its own for each row.
    const char* mName;
    EQmtType mType;
    VQmtDataType* mHandle;
};

// A new handle needs a row here as well as its definition, or it stays empty after init. Rows may
// share a basic type: Color, Translation and Vector are all three doubles and differ in name and
// handle. The name here is not always the scene-file one: DTDouble is created as Number but
// written as double.
const TypeRegistration kRegistrations[] = {
    {"Bool", eQmtBool, &DTBool},
    {"Integer", eQmtInteger, &DTInteger},
    {"Float", eQmtFloat, &DTFloat},
    {"Number", eQmtDouble, &DTDouble},
    {"Vector2", eQmtDouble2, &DTDouble2},
    {"Vector", eQmtDouble3, &DTDouble3},
    {"Vector4", eQmtDouble4, &DTDouble4},
    {"Matrix", eQmtDouble44, &DTDouble44},
    {"Enum", eQmtEnum, &DTEnum},
    {"stringlist", eQmtEnum, &DTStringList},
    {"Time", eQmtTime, &DTTime},
    {"Reference", eQmtReference, &DTReference},
    {"VString", eQmtString, &DTString},
    {"charptr", eQmtString, &DTCharPtr},
    {"Action", eQmtBool, &DTAction},
    {"event", eQmtUndefined, &DTEvent},
    {"Compound", eQmtUndefined, &DTCompound},
    {"Blob", eQmtBlob, &DTBlob},
    {"Distance", eQmtDistance, &DTDistance},
    {"DateTime", eQmtDateTime, &DTDateTime},
    {"Color", eQmtDouble3, &DTColor3},
    {"ColorAndAlpha", eQmtDouble4, &DTColor4},
    {"object", eQmtReference, &DTReferenceObject},
    {"Reference", eQmtReference, &DTReferenceProperty},
    {"Real", eQmtDouble, &DTReal},
    {"Vector3D", eQmtDouble3, &DTVector3D},
    {"Vector4D", eQmtDouble4, &DTVector4D},
    {"Translation", eQmtDouble3, &DTTranslation},
    {"Rotation", eQmtDouble3, &DTRotation},
    {"Scaling", eQmtDouble3, &DTScaling},
    {"Quaternion", eQmtDouble4, &DTQuaternion},
    {"Lcl Translation", eQmtDouble3, &DTLocalTranslation},
    {"Lcl Rotation", eQmtDouble3, &DTLocalRotation},
    {"Lcl Scaling", eQmtDouble3, &DTLocalScaling},
    {"Lcl Quaternion", eQmtDouble4, &DTLocalQuaternion},
    {"Matrix Transformation", eQmtDouble44, &DTTransformMatrix},
    {"Matrix Translation", eQmtDouble44, &DTTranslationMatrix},
    {"Matrix Rotation", eQmtDouble44, &DTRotationMatrix},
    {"Matrix Scaling", eQmtDouble44, &DTScalingMatrix},
    {"Emissive", eQmtDouble3, &DTMaterialEmissive},
    {"EmissiveFactor", eQmtDouble, &DTMaterialEmissiveFactor},
    {"Ambient", eQmtDouble3, &DTMaterialAmbient},
    {"AmbientFactor", eQmtDouble, &DTMaterialAmbientFactor},
    {"Diffuse", eQmtDouble3, &DTMaterialDiffuse},
    {"DiffuseFactor", eQmtDouble, &DTMaterialDiffuseFactor},
    {"NormalMap", eQmtDouble3, &DTMaterialNormalMap},
    {"Bump", eQmtDouble, &DTMaterialBump},
    {"Transparent", eQmtDouble3, &DTMaterialTransparentColor},
    {"TransparencyFactor", eQmtDouble, &DTMaterialTransparencyFactor},
    {"Specular", eQmtDouble3, &DTMaterialSpecular},
    {"SpecularFactor", eQmtDouble, &DTMaterialSpecularFactor},
    {"Shininess", eQmtDouble, &DTMaterialShininess},
    {"Reflection", eQmtDouble3, &DTMaterialReflection},
    {"ReflectionFactor", eQmtDouble, &DTMaterialReflectionFactor},
    {"Url", eQmtString, &DTUrl},
    {"XRefUrl", eQmtString, &DTXRefUrl},
    {"Undefined", eQmtUndefined, &DTLayerElementUndefined},
    {"Normal", eQmtDouble4, &DTLayerElementNormal},
    {"Material", eQmtReference, &DTLayerElementMaterial},
    {"Texture", eQmtReference, &DTLayerElementTexture},
    {"PolygonGroup", eQmtInteger, &DTLayerElementPolygonGroup},
    {"UV", eQmtDouble2, &DTLayerElementUV},
    {"VertexColor", eQmtDouble4, &DTLayerElementVertexColor},
    {"Smoothing", eQmtInteger, &DTLayerElementSmoothing},
    {"UserData", eQmtReference, &DTLayerElementUserData},
    {"Visibility", eQmtBool, &DTLayerElementVisibility},
    {"Intensity", eQmtDouble, &DTIntensity},
    {"Cone angle", eQmtDouble, &DTConeAngle},
    {"Fog", eQmtDouble, &DTFog},
    {"Shape", eQmtDouble, &DTShape},
    {"FieldOfView", eQmtDouble, &DTFieldOfView},
    {"FieldOfViewX", eQmtDouble, &DTFieldOfViewX},
    {"FieldOfViewY", eQmtDouble, &DTFieldOfViewY},
    {"OpticalCenterX", eQmtDouble, &DTOpticalCenterX},
    {"OpticalCenterY", eQmtDouble, &DTOpticalCenterY},
    {"Roll", eQmtDouble, &DTRoll},
    {"Camera Index", eQmtInteger, &DTCameraIndex},
    {"TimeWarp", eQmtDouble, &DTTimeWarp},
    {"Visibility", eQmtDouble, &DTVisibility},
    {"Translation UV", eQmtDouble3, &DTTranslationUV},
    {"Scaling UV", eQmtDouble3, &DTScalingUV},
    {"HSB", eQmtDouble3, &DTHSB},
    {"Orientation", eQmtDouble3, &DTOrientation},
    {"Look at", eQmtDouble3, &DTLookAt},
    {"Occlusion", eQmtDouble, &DTOcclusion},
    {"Weight", eQmtDouble, &DTWeight},
    {"IK Reach Translation", eQmtDouble, &DTIKReachTranslation},
    {"IK Reach Rotation", eQmtDouble, &DTIKReachRotation},
    {"Presets", eQmtEnum, &DTPresets},
    {"Statistics", eQmtString, &DTStatistics},
    {"Units", eQmtString, &DTUnits},
    {"Warning", eQmtString, &DTWarning},
};

// Pairs a handle with its scene-file name and serves both directions. The names in the table are
// distinct, so a name finds one row at most, but several rows can share a basic type.
struct FileTypeName
{
    const VQmtDataType* mType;
    const char* mName;
};

// The scene file type names, searched in this order.
const FileTypeName kDataType2Name[] = {
    {&DTAction, "Action"},     {&DTBool, "bool"},
    {&DTInteger, "int"},       {&DTColor3, "ColorRGB"},
    {&DTColor4, "ColorRGBA"},  {&DTTime, "VTime"},
    {&DTEnum, "enum"},         {&DTDouble, "double"},
    {&DTDouble2, "Vector2D"},  {&DTDouble3, "Vector3D"},
    {&DTDouble4, "Vector4D"},  {&DTReferenceProperty, "Reference"},
    {&DTString, "VString"},    {&DTReferenceObject, "object"},
    {&DTEvent, "event"},       {&DTStringList, "stringlist"},
    {&DTFloat, "float"},       {&DTCharPtr, "charptr"},
    {&DTBlob, "Blob"},         {&DTDouble44, "matrix4x4"},
    {&DTCompound, "Compound"}, {&DTDistance, "Distance"},
    {&DTPresets, "Presets"},   {&DTStatistics, "Statistics"},
    {&DTUnits, "Units"},       {&DTWarning, "Warning"},
    {&DTDateTime, "DateTime"},
};

// Indexed directly by EQmtType, so the order must follow the enum: slot 4 is DTDouble and slot 10
// is DTString. An enum value added without an entry here would leave a null pointer in its slot,
// which GetQmtDataType would dereference.
VQmtDataType* const kQmtBasicDataType[eQmtTypeCount] = {
    &DTNone,     &DTBool, &DTInteger, &DTFloat, &DTDouble,    &DTDouble2, &DTDouble3,  &DTDouble4,
    &DTDouble44, &DTEnum, &DTString,  &DTTime,  &DTReference, &DTBlob,    &DTDistance, &DTDateTime,
};

// The function-local static is built on the first call, so code that runs during static
// initialisation can already use the list.
VArrayTemplate<VQmtDataType>& DataTypes()
{
    static VArrayTemplate<VQmtDataType> sDataTypes;
    return sDataTypes;
}

} // namespace
namespace VQmtSdkManager_internal {
int GetDataTypeCount()
{
    return DataTypes().GetCount();
}

// The result refers to the list's own entry, not to a copy, so a change made through it reaches
// the list.
VQmtDataType& GetDataType(int index)
{
    if (index < 0 || index >= DataTypes().GetCount())
        return DTNone;
    return DataTypes()[index];
}

// The scan stops at the first match, so a later type with the same name can be reached by index
// but not by name. A null name is answered before strcmp, which must not be given one.
VQmtDataType& FindDataType(const char* name)
{
    if (!name)
        return DTNone;
    VArrayTemplate<VQmtDataType>& list = DataTypes();
    for (int i = 0; i < list.GetCount(); ++i) {
        if (strcmp(list[i].GetName(), name) == 0)
            return list[i];
    }
    return DTNone;
}

// An invalid type is refused before Add is called, and a negative result from Add counts as
// failure. Names are not compared, so one name can be added twice.
bool AddDataType(const VQmtDataType& type)
{
    return type.Valid() && DataTypes().Add(type) >= 0;
}

// Does not call Destroy on the entries and does not touch the global handles; those two are the
// work of VQmtTypesRelease.
void FreeDataTypes()
{
    DataTypes().Clear();
}
} // namespace VQmtSdkManager_internal

// The range test is needed because an enum variable can hold a number that has no enumerator, and
// the table is indexed without any further check.
VQmtDataType& GetQmtDataType(EQmtType type)
{
    if (type < eQmtUndefined || type >= eQmtTypeCount)
        return DTNone;
    return *kQmtBasicDataType[type];
}

// The table names hide equal registered ones: Vector3D gives DTDouble3 although DTVector3D is
// created under that name. A name that differs in case misses the table and goes on to the
// registered list, so bool is found in the table and Bool as the created name of DTBool.
VQmtDataType& FormatPropertyTypeToQmtDataType(const char* name)
{
    if (!name)
        return DTNone;
    for (const FileTypeName& entry : kDataType2Name) {
        // The table stores const pointers, but the handles are defined as non-const objects, so
        // casting the const away is well defined.
        if (strcmp(entry.mName, name) == 0)
            return *const_cast<VQmtDataType*>(entry.mType);
    }
    return VQmtSdkManager_internal::FindDataType(name);
}

// Works from exact to approximate. DTShape, for example, has no row in the table, so its own name
// Shape is tried next. In that case the returned pointer is the one from GetName, not a table
// literal.
const char* QmtDataTypeToFormatPropertyType(const VQmtDataType& type)
{
    for (const FileTypeName& entry : kDataType2Name) {
        if (*entry.mType == type)
            return entry.mName;
    }
    // A type of its own is written under its name when reading that name
    // gives the same type back; otherwise under its basic type's name.
    const char* ownName = type.GetName();
    // Two types can share a name, as Visibility does. Reading it back then finds the first of
    // them, and the other is written under its basic type's name if the two do not compare equal.
    if (type.Valid() && *ownName && FormatPropertyTypeToQmtDataType(ownName) == type)
        return ownName;
    // The first row with the same basic type wins, so table order decides the name: for three
    // doubles ColorRGB stands before Vector3D. Moving rows can change what is written.
    const EQmtType basicType = type.GetType();
    for (const FileTypeName& entry : kDataType2Name) {
        if (entry.mType->GetType() == basicType)
            return entry.mName;
    }
    return "unknown";
}

// With a null manager every handle in the table is reset to an empty type, and the answer is still
// true.
bool VQmtTypesInit(VQmtSdkManager* manager)
{
    for (const TypeRegistration& registration : kRegistrations) {
        *registration.mHandle =
            manager ? manager->CreateQmtDataType(registration.mName, registration.mType) : VQmtDataType();
    }
    return true;
}

// A null manager leaves the handles as they are, unlike in VQmtTypesInit, where it empties them.
void VQmtTypesRelease(VQmtSdkManager* manager)
{
    if (!manager)
        return;
    // The count is read again on each pass while the index goes up, so every type is reached only
    // as long as Destroy leaves the manager's entries in place.
    for (int i = 0; i < manager->GetQmtDataTypeCount(); ++i)
        manager->GetQmtDataType(i).Destroy();
    // The global handles would otherwise keep pointing at the destroyed types.
    for (const TypeRegistration& registration : kRegistrations)
        *registration.mHandle = VQmtDataType();
}
