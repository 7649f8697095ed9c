#pragma once

#include "legacy/datatypes/VDataType.h"

// The five families of channel data types; they implement the conversions.
// Every other type derives from one of them.

class VDataTypeNumber : public VDataType
{
public:
    explicit VDataTypeNumber(const char* name);
    int Init(void* value) override;
    int Set(const char* text, void* value) override;
    int Get(char* buffer, int length, void* value) override;
    static VDataType* const DataType;
};

class VDataTypeTime : public VDataType
{
public:
    explicit VDataTypeTime(const char* name);
    int Init(void* value) override;
    int Set(const char* text, void* value) override;
    int Get(char* buffer, int length, void* value) override;
    const char* GetMemberName(int index) override;
    static VDataType* const DataType;
};

class VDataTypeVector : public VDataType
{
public:
    explicit VDataTypeVector(const char* name);
    int Init(void* value) override;
    int Set(const char* text, void* value) override;
    int Get(char* buffer, int length, void* value) override;
    const char* GetMemberName(int index) override;
    static VDataType* const DataType;
};

class VDataTypeVector4 : public VDataType
{
public:
    explicit VDataTypeVector4(const char* name);
    int Init(void* value) override;
    int Set(const char* text, void* value) override;
    int Get(char* buffer, int length, void* value) override;
    const char* GetMemberName(int index) override;
    static VDataType* const DataType;
};

class VDataTypeMatrix : public VDataType
{
public:
    explicit VDataTypeMatrix(const char* name);
    int Init(void* value) override;
    int Set(const char* text, void* value) override;
    int Get(char* buffer, int length, void* value) override;
    static VDataType* const DataType;
};

// Test hook: forgets the cached decimal count and the cached text formats so
// that the next conversion reads the configuration again.
void VDataTypeResetDisplayCache();
