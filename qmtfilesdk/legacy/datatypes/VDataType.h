#pragma once

// Channel data type: what an animated channel holds (a number, a time, a
// vector, a colour, a matrix...), the size of one value, the number and
// names of its members, the type it derives from and the text form of a
// value. Every registered type is one static instance, created at load time
// and kept in a process-wide table sorted by name.
class VDataType
{
public:
    static constexpr int kMaxDataTypes = 50;

    VDataType(const char* name, bool registerType);
    virtual ~VDataType();

    VDataType(const VDataType&) = delete;
    VDataType& operator=(const VDataType&) = delete;

    // Conversions of one value; the plain type does nothing and returns 0.
    virtual int Init(void* value);
    virtual int Set(const char* text, void* value);
    virtual int Get(char* buffer, int length, void* value);
    virtual const char* GetMemberName(int index);

    int SizeOf() const { return mSize; }
    int GetMemberCount() const { return mMemberCount; }
    const char* GetName() const { return mName; }
    VDataType* GetBaseDataType() const { return mBaseDataType; }

    bool IsOrdinal() const;
    VDataType* GetMemberDataType() const;
    bool IsEqual(void* a, void* b, double tolerance) const;

    // Appends a type to the registry and sorts it again by name; returns the
    // type that was registered under the same name before, or null. A full
    // table refuses further types.
    static VDataType* DataTypesAdd(VDataType* type);

    static VDataType* smDataTypes[kMaxDataTypes];
    static int smDataTypesCount;

protected:
    int mSize;
    int mMemberCount;
    const char* mName;
    VDataType* mBaseDataType;
};

// Lookup by name ("Trigger" is another name of "Action") and by index in
// name order.
VDataType* VDataTypeGet(const char* name);
VDataType* VDataTypeGet(int index);
int VDataTypeGetCount();
int DataTypeNameCompare(const void* a, const void* b);

// Decimals of the text form of numbers, read once per process from the
// application configuration file (section "NumericField", key "Decimal").
int GetDisplayDecimalCount();
void VDataTypeResetDisplayDecimalCount();
