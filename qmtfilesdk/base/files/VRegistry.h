#pragma once

#include "base/core/VString.h"

class VConfigFile;
class VStringList;

// A key/value store over one section of a configuration file in the
// configuration directory. The first argument of every read and write (a
// path) is not used: the section is the one given to Connect. Close a
// connected registry before destroying it.
class VRegistry
{
public:
    VRegistry();
    ~VRegistry();

    bool Connect(const char* fileName, const char* section);
    bool Close();

    // Not supported: false, the list is left alone.
    bool ReadValueNames(VStringList& names);

    // False when the registry is not connected or the file cannot be written.
    bool WriteString(const char* path, const char* name, const char* value);
    bool WriteInt(const char* path, const char* name, int value);
    bool WriteFloat(const char* path, const char* name, float value);

    VString& ReadString(const char* path, const char* name, const char* defaultValue, VString& out);
    // buffer and size are not used.
    VString& ReadLargeString(const char* path, const char* name, const char* defaultValue, char* buffer, int size,
                             VString& out);
    // defaultValue when the entry is missing or does not parse.
    int ReadInt(const char* path, const char* name, int defaultValue);
    float ReadFloat(const char* path, const char* name, float defaultValue);

    VRegistry(const VRegistry&) = delete;
    VRegistry& operator=(const VRegistry&) = delete;

private:
    const char* Read(const char* name, const char* defaultValue);

    VString mFileName;
    VString mSection;
    VConfigFile* mConfigFile;
};
