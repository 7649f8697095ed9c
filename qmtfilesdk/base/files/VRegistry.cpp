#include "base/files/VRegistry.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "base/containers/VStringList.h"
#include "base/files/VConfigFile.h"

VRegistry::VRegistry() : mConfigFile(nullptr) {}

VRegistry::~VRegistry()
{
    // A registry left connected still gives its file back.
    delete mConfigFile;
    mConfigFile = nullptr;
}

bool VRegistry::Connect(const char* fileName, const char* section)
{
    mFileName = fileName != nullptr ? fileName : "";
    mSection = section != nullptr ? section : "";
    delete mConfigFile;
    mConfigFile = new VConfigFile(mFileName, false);
    return true;
}

bool VRegistry::Close()
{
    delete mConfigFile;
    mConfigFile = nullptr;
    return true;
}

bool VRegistry::ReadValueNames(VStringList&)
{
    return false;
}

bool VRegistry::WriteString(const char*, const char* name, const char* value)
{
    return mConfigFile != nullptr && mConfigFile->Set(mSection, name, value, nullptr);
}

bool VRegistry::WriteInt(const char* path, const char* name, int value)
{
    char text[32];
    snprintf(text, sizeof(text), "%d", value);
    return WriteString(path, name, text);
}

bool VRegistry::WriteFloat(const char* path, const char* name, float value)
{
    char text[64];
    snprintf(text, sizeof(text), "%f", static_cast<double>(value));
    return WriteString(path, name, text);
}

const char* VRegistry::Read(const char* name, const char* defaultValue)
{
    return mConfigFile != nullptr ? mConfigFile->Get(mSection, name, defaultValue) : defaultValue;
}

VString& VRegistry::ReadString(const char*, const char* name, const char* defaultValue, VString& out)
{
    out = Read(name, defaultValue);
    return out;
}

VString& VRegistry::ReadLargeString(const char* path, const char* name, const char* defaultValue, char*, int,
                                    VString& out)
{
    return ReadString(path, name, defaultValue, out);
}

int VRegistry::ReadInt(const char*, const char* name, int defaultValue)
{
    const char* text = Read(name, nullptr);
    if (text == nullptr)
        return defaultValue;
    char* end = nullptr;
    errno = 0;
    long value = strtol(text, &end, 10);
    if (end == text || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return defaultValue;
    return static_cast<int>(value);
}

float VRegistry::ReadFloat(const char*, const char* name, float defaultValue)
{
    const char* text = Read(name, nullptr);
    if (text == nullptr)
        return defaultValue;
    char* end = nullptr;
    float value = strtof(text, &end);
    return end == text ? defaultValue : value;
}
