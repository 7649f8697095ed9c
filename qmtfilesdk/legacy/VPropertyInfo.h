#pragma once

// The description of a legacy property: flags, name, label, data type,
// accessors, limits, type code and enumeration strings.

#include <cstdint>

class VPlug;
class VDataType;
class VStringList;

class VPropertyInfo
{
public:
    enum kFlags
    {
        eDynamic = 0x01,
        eAnimatable = 0x02,
        ePropertyList = 0x04,
        ePropertyObjectList = 0x08,
        eOwnedName = 0x20,
        eUserProperty = 0x40,
        eTemporary = 0x80,
        eNoAutomaticRename = 0x100,
        eAsStringFunc = 0x200
    };

    typedef void (VPlug::*Accessor)();
    typedef char* (VPlug::*AsStringFunction)(int);

    VPropertyInfo();
    ~VPropertyInfo();

    VPropertyInfo(const VPropertyInfo&) = delete;
    VPropertyInfo& operator=(const VPropertyInfo&) = delete;

    // Copies every field of another description; the name and the label are
    // copied into allocations of this description, the enumeration strings
    // are not shared.
    void CopyFrom(const VPropertyInfo& pOther);

    void ModifyFlag(int pFlags, bool pOn);
    bool GetFlag(int pFlags) const { return (mFlags & pFlags) != 0; }
    static bool PropertyNameCharIsValid(char pChar) { return pChar != '"'; }
    // Stores a copy of the text without its double-quote characters; the
    // previous name is not freed.
    void CopyPropertyNameFiltred(const char* pText);
    void SetAllocatedName(const char* pText);
    void SetAllocatedLabel(const char* pText);
    void SetAsStringFunc(AsStringFunction pFunction);
    // Frees the name when owned and points it at the shared empty name.
    void FreeName();

    int mFlags;
    char* mName;
    char* mLabel;
    VDataType* mDataType;
    Accessor mGetter;
    Accessor mSetter;
    double mMin;
    double mMax;
    int mType;
    VStringList* mEnumStrings;
    AsStringFunction mAsString;
    int16_t mReserved;

    static char sEmptyName[1];
};
