#pragma once

// Channel data types of animated channels: a name and the type a type is
// derived from. Each type has one process-wide instance, reached through the
// DataType handle of its class and compared by identity.

class VDataType
{
public:
    explicit VDataType(const char* pName, bool pRegister = false);
    virtual ~VDataType() = default;

    VDataType(const VDataType&) = delete;
    VDataType& operator=(const VDataType&) = delete;

    const char* GetName() const { return mName; }
    // The type this type is derived from; a type derived from nothing
    // answers itself.
    VDataType* GetBaseDataType() const { return mBaseDataType; }
    int SizeOf() const { return mSize; }
    int GetMemberCount() const { return mMemberCount; }

protected:
    int mSize;
    int mMemberCount;
    const char* mName;
    VDataType* mBaseDataType;
};

// Families and the types derived from them that other subsystems read.
class VDataTypeNumber : public VDataType
{
public:
    explicit VDataTypeNumber(const char* pName);
    static VDataType* DataType;
};

class VDataTypeTime : public VDataType
{
public:
    explicit VDataTypeTime(const char* pName);
    static VDataType* DataType;
};

class VDataTypeVector : public VDataType
{
public:
    explicit VDataTypeVector(const char* pName);
    static VDataType* DataType;
};

class VDataTypeVector4 : public VDataType
{
public:
    explicit VDataTypeVector4(const char* pName);
    static VDataType* DataType;
};

class VDataTypeMatrix : public VDataType
{
public:
    explicit VDataTypeMatrix(const char* pName);
    static VDataType* DataType;
};

class VDataTypeAction : public VDataTypeNumber
{
public:
    explicit VDataTypeAction(const char* pName);
    static VDataType* DataType;
};

class VDataTypeBool : public VDataTypeNumber
{
public:
    explicit VDataTypeBool(const char* pName);
    static VDataType* DataType;
};

class VDataTypeInteger : public VDataTypeNumber
{
public:
    explicit VDataTypeInteger(const char* pName);
    static VDataType* DataType;
};

class VDataTypeEnum : public VDataTypeNumber
{
public:
    explicit VDataTypeEnum(const char* pName);
    static VDataType* DataType;
};

class VDataTypeColor : public VDataTypeVector
{
public:
    explicit VDataTypeColor(const char* pName);
    static VDataType* DataType;
};

class VDataTypeColorAndAlpha : public VDataTypeVector4
{
public:
    explicit VDataTypeColorAndAlpha(const char* pName);
    static VDataType* DataType;
};
