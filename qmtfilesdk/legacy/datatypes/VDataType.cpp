/*
 * Keeps the process-wide table of channel data types and the default behaviour they inherit. A
 * registering constructor hands the type to DataTypesAdd, which appends it and sorts the table by
 * name; VDataTypeGet relies on that order for its binary search. The number of display decimals is
 * read from the configuration on first request and cached until it is reset.
 */
#include "legacy/datatypes/VDataType.h"

#include "legacy/datatypes/VDataTypes.h"
#include "base/files/VConfigFile.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

// Table and count are constant-initialised, so they are ready before any static type's constructor
// runs and registers itself.
VDataType* VDataType::smDataTypes[VDataType::kMaxDataTypes] = {};
int VDataType::smDataTypesCount = 0;

namespace {
int sDisplayDecimalCount = -1;

// Keeps the decimal count within what a format can sensibly print.
constexpr int kMaxDisplayDecimals = 64;
} // namespace

VDataType::VDataType(const char* name, bool registerType) : mSize(0), mMemberCount(0), mName(name), mBaseDataType(this)
{
    // Registration needs only mName. Derived constructors fill in mSize and mMemberCount after
    // this call.
    if (registerType)
        DataTypesAdd(this);
}

VDataType::~VDataType() = default;

int VDataType::Init(void*)
{
    return 0;
}

int VDataType::Set(const char*, void*)
{
    return 0;
}

int VDataType::Get(char*, int, void*)
{
    return 0;
}

const char* VDataType::GetMemberName(int)
{
    return nullptr;
}

// Compares identity with the listed instances; a type that merely derives from one of them is not
// ordinal.
bool VDataType::IsOrdinal() const
{
    return this == VDataTypeBool::DataType || this == VDataTypeAction::DataType || this == VDataTypeInteger::DataType ||
           this == VDataTypeEnum::DataType || this == VDataTypeCameraIndex::DataType ||
           this == VDataTypeVisibility::DataType;
}

VDataType* VDataType::GetMemberDataType() const
{
    if (this == VDataTypeTime::DataType)
        return VDataTypeTime::DataType;
    return VDataTypeNumber::DataType;
}

// Types with members are compared as doubles, each within an absolute, inclusive tolerance: at
// 0.01, (1, 2, 3) equals (1, 2.005, 3). Time and memberless types are compared byte by byte and
// ignore the tolerance.
bool VDataType::IsEqual(void* a, void* b, double tolerance) const
{
    if (this != VDataTypeTime::DataType && mMemberCount != 0) {
        const double* x = static_cast<const double*>(a);
        const double* y = static_cast<const double*>(b);
        for (int i = 0; i < mMemberCount; ++i) {
            // A comparison without a defined result (not a number) counts as
            // within the tolerance.
            if (std::fabs(x[i] - y[i]) > tolerance)
                return false;
        }
        return true;
    }
    if (mSize <= 0)
        return true;
    return std::memcmp(a, b, static_cast<size_t>(mSize)) == 0;
}

int DataTypeNameCompare(const void* a, const void* b)
{
    const VDataType* x = *static_cast<VDataType* const*>(a);
    const VDataType* y = *static_cast<VDataType* const*>(b);
    return std::strcmp(x->GetName(), y->GetName());
}

VDataType* VDataType::DataTypesAdd(VDataType* type)
{
    // Looked up before the insertion, since afterwards the search could find the new type itself.
    VDataType* previous = VDataTypeGet(type->GetName());
    if (smDataTypesCount >= kMaxDataTypes)
        return previous;
    smDataTypes[smDataTypesCount++] = type;
    std::qsort(smDataTypes, static_cast<size_t>(smDataTypesCount), sizeof(VDataType*), DataTypeNameCompare);
    return previous;
}

VDataType* VDataTypeGet(const char* name)
{
    if (name == nullptr)
        return nullptr;
    // Tested ahead of the table, so the alias does not depend on what is registered.
    if (std::strcmp(name, "Trigger") == 0)
        return VDataTypeAction::DataType;
    if (VDataType::smDataTypesCount == 0)
        return nullptr;

    // The key is a type that carries the given name.
    VDataType key(name, false);
    // The false flag matters: a registering key would enter DataTypesAdd, which calls back here.
    // The table elements are pointers, so bsearch needs the address of a pointer as its key.
    VDataType* keyPointer = &key;
    void* found = std::bsearch(&keyPointer, VDataType::smDataTypes, static_cast<size_t>(VDataType::smDataTypesCount),
                               sizeof(VDataType*), DataTypeNameCompare);
    return found != nullptr ? *static_cast<VDataType**>(found) : nullptr;
}

VDataType* VDataTypeGet(int index)
{
    if (index < 0 || index >= VDataType::smDataTypesCount)
        return nullptr;
    return VDataType::smDataTypes[index];
}

int VDataTypeGetCount()
{
    return VDataType::smDataTypesCount;
}

int GetDisplayDecimalCount()
{
    if (sDisplayDecimalCount == -1) {
        VConfigFile file("@Application.txt", false);
        int decimals = std::atoi(file.Get("NumericField", "Decimal", "2"));
        // Clamping also keeps the result apart from the unread mark: a configured -1 is cached as
        // 0.
        if (decimals < 0)
            decimals = 0;
        if (decimals > kMaxDisplayDecimals)
            decimals = kMaxDisplayDecimals;
        sDisplayDecimalCount = decimals;
    }
    return sDisplayDecimalCount;
}

void VDataTypeResetDisplayDecimalCount()
{
    sDisplayDecimalCount = -1;
}
