/*
 * Describes each channel data type by size, member count and base type, and creates the instance
 * its DataType handle points to. Constructors run from base to derived: VDataType makes a type its
 * own base, the family constructors set the size, and the types derived from a family then replace
 * the base with that family's handle.
 */
#include "animation/fcurve/VDataType.h"

VDataType::VDataType(const char* pName, bool /*pRegister*/)
    : mSize(0), mMemberCount(0), mName(pName), mBaseDataType(this)
{
}

VDataTypeNumber::VDataTypeNumber(const char* pName) : VDataType(pName, true)
{
    mMemberCount = 1;
    mSize = 8;
}

VDataTypeTime::VDataTypeTime(const char* pName) : VDataType(pName, true)
{
    // The member count stays at the 0 set by VDataType, although the size equals that of a number.
    mSize = 8;
}

VDataTypeVector::VDataTypeVector(const char* pName) : VDataType(pName, true)
{
    mMemberCount = 3;
    mSize = 24;
}

VDataTypeVector4::VDataTypeVector4(const char* pName) : VDataType(pName, true)
{
    mMemberCount = 4;
    mSize = 32;
}

VDataTypeMatrix::VDataTypeMatrix(const char* pName) : VDataType(pName, true)
{
    mMemberCount = 16;
    mSize = 128;
}

VDataTypeAction::VDataTypeAction(const char* pName) : VDataTypeNumber(pName)
{
    // The class name is needed: a plain DataType would mean VDataTypeAction's own handle and make
    // the type its own base.
    mBaseDataType = VDataTypeNumber::DataType;
}

VDataTypeBool::VDataTypeBool(const char* pName) : VDataTypeNumber(pName)
{
    mBaseDataType = VDataTypeNumber::DataType;
}

VDataTypeInteger::VDataTypeInteger(const char* pName) : VDataTypeNumber(pName)
{
    mBaseDataType = VDataTypeNumber::DataType;
}

VDataTypeEnum::VDataTypeEnum(const char* pName) : VDataTypeNumber(pName)
{
    mBaseDataType = VDataTypeNumber::DataType;
}

VDataTypeColor::VDataTypeColor(const char* pName) : VDataTypeVector(pName)
{
    mBaseDataType = VDataTypeVector::DataType;
}

VDataTypeColorAndAlpha::VDataTypeColorAndAlpha(const char* pName) : VDataTypeVector4(pName)
{
    mBaseDataType = VDataTypeVector4::DataType;
}

namespace
{
VDataTypeNumber sNumber("Number");
VDataTypeTime sTime("Time");
VDataTypeVector sVector("Vector");
VDataTypeVector4 sVector4("Vector4");
VDataTypeMatrix sMatrix("Matrix");
VDataTypeAction sAction("Action");
VDataTypeBool sBool("Bool");
VDataTypeInteger sInteger("Integer");
VDataTypeEnum sEnum("Enum");
VDataTypeColor sColor("Color");
VDataTypeColorAndAlpha sColorAndAlpha("ColorAndAlpha");
}  // namespace

// These handles are plain addresses, set by constant initialisation before the constructors above
// run, so sAction can already read the Number handle. One filled by a run-time call here would
// still be null at that point.
VDataType* VDataTypeNumber::DataType = &sNumber;
VDataType* VDataTypeTime::DataType = &sTime;
VDataType* VDataTypeVector::DataType = &sVector;
VDataType* VDataTypeVector4::DataType = &sVector4;
VDataType* VDataTypeMatrix::DataType = &sMatrix;
VDataType* VDataTypeAction::DataType = &sAction;
VDataType* VDataTypeBool::DataType = &sBool;
VDataType* VDataTypeInteger::DataType = &sInteger;
VDataType* VDataTypeEnum::DataType = &sEnum;
VDataType* VDataTypeColor::DataType = &sColor;
VDataType* VDataTypeColorAndAlpha::DataType = &sColorAndAlpha;
