#pragma once

#include "object/datatypes/QmtTypes.h"
#include "object/datatypes/VQmtDataType.h"

class VQmtSdkManager;

// The process-wide data type handles. DTNone stays empty and answers every
// failed lookup; the others are empty until VQmtTypesInit fills them.
extern VQmtDataType DTNone;
extern VQmtDataType DTBool;
extern VQmtDataType DTInteger;
extern VQmtDataType DTFloat;
extern VQmtDataType DTDouble;
extern VQmtDataType DTDouble2;
extern VQmtDataType DTDouble3;
extern VQmtDataType DTDouble4;
extern VQmtDataType DTDouble44;
extern VQmtDataType DTEnum;
extern VQmtDataType DTStringList;
extern VQmtDataType DTTime;
extern VQmtDataType DTReference;
extern VQmtDataType DTString;
extern VQmtDataType DTCharPtr;
extern VQmtDataType DTAction;
extern VQmtDataType DTEvent;
extern VQmtDataType DTCompound;
extern VQmtDataType DTBlob;
extern VQmtDataType DTDistance;
extern VQmtDataType DTDateTime;
extern VQmtDataType DTColor3;
extern VQmtDataType DTColor4;
extern VQmtDataType DTReferenceObject;
extern VQmtDataType DTReferenceProperty;
extern VQmtDataType DTReal;
extern VQmtDataType DTVector3D;
extern VQmtDataType DTVector4D;
extern VQmtDataType DTTranslation;
extern VQmtDataType DTRotation;
extern VQmtDataType DTScaling;
extern VQmtDataType DTQuaternion;
extern VQmtDataType DTLocalTranslation;
extern VQmtDataType DTLocalRotation;
extern VQmtDataType DTLocalScaling;
extern VQmtDataType DTLocalQuaternion;
extern VQmtDataType DTTransformMatrix;
extern VQmtDataType DTTranslationMatrix;
extern VQmtDataType DTRotationMatrix;
extern VQmtDataType DTScalingMatrix;
extern VQmtDataType DTMaterialEmissive;
extern VQmtDataType DTMaterialEmissiveFactor;
extern VQmtDataType DTMaterialAmbient;
extern VQmtDataType DTMaterialAmbientFactor;
extern VQmtDataType DTMaterialDiffuse;
extern VQmtDataType DTMaterialDiffuseFactor;
extern VQmtDataType DTMaterialNormalMap;
extern VQmtDataType DTMaterialBump;
extern VQmtDataType DTMaterialTransparentColor;
extern VQmtDataType DTMaterialTransparencyFactor;
extern VQmtDataType DTMaterialSpecular;
extern VQmtDataType DTMaterialSpecularFactor;
extern VQmtDataType DTMaterialShininess;
extern VQmtDataType DTMaterialReflection;
extern VQmtDataType DTMaterialReflectionFactor;
extern VQmtDataType DTUrl;
extern VQmtDataType DTXRefUrl;
extern VQmtDataType DTLayerElementUndefined;
extern VQmtDataType DTLayerElementNormal;
extern VQmtDataType DTLayerElementMaterial;
extern VQmtDataType DTLayerElementTexture;
extern VQmtDataType DTLayerElementPolygonGroup;
extern VQmtDataType DTLayerElementUV;
extern VQmtDataType DTLayerElementVertexColor;
extern VQmtDataType DTLayerElementSmoothing;
extern VQmtDataType DTLayerElementUserData;
extern VQmtDataType DTLayerElementVisibility;
extern VQmtDataType DTIntensity;
extern VQmtDataType DTConeAngle;
extern VQmtDataType DTFog;
extern VQmtDataType DTShape;
extern VQmtDataType DTFieldOfView;
extern VQmtDataType DTFieldOfViewX;
extern VQmtDataType DTFieldOfViewY;
extern VQmtDataType DTOpticalCenterX;
extern VQmtDataType DTOpticalCenterY;
extern VQmtDataType DTRoll;
extern VQmtDataType DTCameraIndex;
extern VQmtDataType DTTimeWarp;
extern VQmtDataType DTVisibility;
extern VQmtDataType DTTranslationUV;
extern VQmtDataType DTScalingUV;
extern VQmtDataType DTHSB;
extern VQmtDataType DTOrientation;
extern VQmtDataType DTLookAt;
extern VQmtDataType DTOcclusion;
extern VQmtDataType DTWeight;
extern VQmtDataType DTIKReachTranslation;
extern VQmtDataType DTIKReachRotation;
extern VQmtDataType DTPresets;
extern VQmtDataType DTStatistics;
extern VQmtDataType DTUnits;
extern VQmtDataType DTWarning;

// The data type of a basic value type (DTNone outside 0 to 15).
VQmtDataType& GetQmtDataType(EQmtType type);

// The data type of a scene-file type name: the name table first (exact,
// case-sensitive), then the registered types by name; DTNone when none.
VQmtDataType& FormatPropertyTypeToQmtDataType(const char* name);

// The scene-file type name of a data type: its name-table name; else its
// own name when that name reads back as the same type; else the table name
// of its basic value type; "unknown" for a type outside the basic types.
const char* QmtDataTypeToFormatPropertyType(const VQmtDataType& type);

// Registers the 92 data types through the manager, in table order, and
// fills their handles; answers true.
bool VQmtTypesInit(VQmtSdkManager* manager);
// Destroys every type page of the process-wide list (the list itself and
// the handles are left as they are).
void VQmtTypesRelease(VQmtSdkManager* manager);

// The process-wide list of registered data types, in order of creation.
namespace VQmtSdkManager_internal {
int GetDataTypeCount();
// The entry at an index; DTNone outside the list.
VQmtDataType& GetDataType(int index);
// The first entry with the name (exact), or DTNone.
VQmtDataType& FindDataType(const char* name);
// Appends a valid type; answers false otherwise.
bool AddDataType(const VQmtDataType& type);
// Frees the list storage.
void FreeDataTypes();
} // namespace VQmtSdkManager_internal
