/*
 * Declares the derived channel data types from two macros, so that all of them have the same
 * shape: a constructor taking the name and a static DataType pointer, with a GetMemberName
 * override in the second macro. The constructors, the pointers and the overrides are defined in
 * the matching source file, and a type added here needs its definitions there. The family classes
 * themselves come from the included header. Each class redeclares DataType on purpose: without it,
 * VDataTypeReal::DataType would still compile but would find the inherited member and mean Number.
 */
#pragma once

#include "legacy/datatypes/VDataTypeFamilies.h"

// The registered channel data types. Each class only adds its own identity
// (the registered instance `DataType`) and, for some, member names.

#define VDATATYPE_DECLARE(ClassName, Family)                                                                           \
    class ClassName : public Family                                                                                    \
    {                                                                                                                  \
    public:                                                                                                            \
        explicit ClassName(const char* name);                                                                          \
        static VDataType* const DataType;                                                                              \
    };

// For types that label their own components. The override must then be defined in the source file,
// since a declared virtual function without a body fails at link time. Use the plain macro when
// the names of the family will do.
#define VDATATYPE_DECLARE_NAMED(ClassName, Family)                                                                     \
    class ClassName : public Family                                                                                    \
    {                                                                                                                  \
    public:                                                                                                            \
        explicit ClassName(const char* name);                                                                          \
        const char* GetMemberName(int index) override;                                                                 \
        static VDataType* const DataType;                                                                              \
    };

// The second argument becomes the C++ base class and must be the same family that the constructor
// stores in mBaseDataType; the compiler does not compare the two. The macros end in their own
// semicolon, which is why the lines here carry none. Both macros are undefined after the list, so
// their names do not leak into files that include this header.
VDATATYPE_DECLARE(VDataTypeReal, VDataTypeNumber)
VDATATYPE_DECLARE(VDataTypeInteger, VDataTypeNumber)
VDATATYPE_DECLARE(VDataTypeFloat, VDataTypeNumber)
VDATATYPE_DECLARE(VDataTypeAction, VDataTypeNumber)
VDATATYPE_DECLARE(VDataTypeIntensity, VDataTypeNumber)
VDATATYPE_DECLARE(VDataTypeConeAngle, VDataTypeNumber)
VDATATYPE_DECLARE(VDataTypeFog, VDataTypeNumber)
VDATATYPE_DECLARE(VDataTypeShape, VDataTypeNumber)
VDATATYPE_DECLARE(VDataTypeFieldOfView, VDataTypeNumber)
VDATATYPE_DECLARE(VDataTypeFieldOfViewX, VDataTypeNumber)
VDATATYPE_DECLARE(VDataTypeFieldOfViewY, VDataTypeNumber)
VDATATYPE_DECLARE(VDataTypeOpticalCenterX, VDataTypeNumber)
VDATATYPE_DECLARE(VDataTypeOpticalCenterY, VDataTypeNumber)
VDATATYPE_DECLARE(VDataTypeRoll, VDataTypeNumber)
VDATATYPE_DECLARE(VDataTypeCameraIndex, VDataTypeNumber)
VDATATYPE_DECLARE(VDataTypeTimeWarp, VDataTypeNumber)
VDATATYPE_DECLARE(VDataTypeVisibility, VDataTypeNumber)
VDATATYPE_DECLARE(VDataTypeBool, VDataTypeNumber)
VDATATYPE_DECLARE(VDataTypeEnum, VDataTypeNumber)
VDATATYPE_DECLARE_NAMED(VDataTypeColor, VDataTypeVector)
VDATATYPE_DECLARE_NAMED(VDataTypeColorAndAlpha, VDataTypeVector4)
VDATATYPE_DECLARE_NAMED(VDataTypeTranslationUV, VDataTypeVector)
VDATATYPE_DECLARE_NAMED(VDataTypeScalingUV, VDataTypeVector)
VDATATYPE_DECLARE_NAMED(VDataTypeColorHSB, VDataTypeVector)
VDATATYPE_DECLARE(VDataTypeTranslation, VDataTypeVector)
VDATATYPE_DECLARE(VDataTypeScaling, VDataTypeVector)
VDATATYPE_DECLARE(VDataTypeRotation, VDataTypeVector)
VDATATYPE_DECLARE(VDataTypeLclTranslation, VDataTypeVector)
VDATATYPE_DECLARE(VDataTypeLclScaling, VDataTypeVector)
VDATATYPE_DECLARE(VDataTypeLclRotation, VDataTypeVector)
VDATATYPE_DECLARE(VDataTypeMatrixTranslation, VDataTypeMatrix)
VDATATYPE_DECLARE(VDataTypeMatrixScaling, VDataTypeMatrix)
VDATATYPE_DECLARE(VDataTypeMatrixRotation, VDataTypeMatrix)
VDATATYPE_DECLARE(VDataTypeMatrixTransformation, VDataTypeMatrix)
VDATATYPE_DECLARE(VDataTypeOrientation, VDataTypeVector)
VDATATYPE_DECLARE(VDataTypeLookAt, VDataTypeVector)
VDATATYPE_DECLARE(VDataTypeQuaternion, VDataTypeVector4)
VDATATYPE_DECLARE(VDataTypeLclQuaternion, VDataTypeVector4)
VDATATYPE_DECLARE(VDataTypeOcclusion, VDataTypeNumber)
VDATATYPE_DECLARE(VDataTypeWeight, VDataTypeNumber)
VDATATYPE_DECLARE(VDataTypeIKReachTranslation, VDataTypeNumber)
VDATATYPE_DECLARE(VDataTypeIKReachRotation, VDataTypeNumber)

#undef VDATATYPE_DECLARE
#undef VDATATYPE_DECLARE_NAMED
