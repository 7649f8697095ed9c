#pragma once

class VViconArray;
class VViconLoaderBase;
class VViconTag;

// A group or parameter record of a C3D parameter section: a name of at most
// 31 characters (a longer name in a file is read whole and cut), whether it
// is locked, an id (negative for a group, the group's number for a
// parameter), the value (parameters only) and a description.
class VViconParameter
{
public:
    static const int kNameSize = 32;

    // Keeps the description and array without owning them.
    VViconParameter(const char* name, signed char id, int locked, const char* description, VViconArray* array);
    // Reads the rest of a record whose name length and id were read.
    VViconParameter(VViconLoaderBase& loader, signed char nameLength, signed char id);
    ~VViconParameter();

    VViconParameter(const VViconParameter&) = delete;
    VViconParameter& operator=(const VViconParameter&) = delete;

    int Write(VViconLoaderBase& loader);
    // Writes a parameter holding one 16-bit value whose word is rewritten
    // later through the returned tag (owned by the caller).
    VViconTag* WriteTagged(VViconLoaderBase& loader, short value);

    const char* GetName() const { return mName; }
    VViconArray* GetArray() const { return mArray; }
    const char* GetDescription() const { return mDescription; }
    int IsLocked() const { return mLocked; }
    bool IsGroup() const { return mId < 0; }
    bool IsParameter() const { return mId > 0; }
    int Id() const { return mId < 0 ? -mId : mId; }
    // Whether the record's next offset was 0: the last of the section.
    bool IsLast() const { return mLast; }

private:
    void WriteStart(VViconLoaderBase& loader);
    void WriteOffset(VViconLoaderBase& loader, int count);

    char mName[kNameSize];
    int mLocked = 0;
    signed char mId = 0;
    VViconArray* mArray = nullptr;
    char* mDescription = nullptr;
    int mOwnership = 0;
    bool mLast = false;
};
