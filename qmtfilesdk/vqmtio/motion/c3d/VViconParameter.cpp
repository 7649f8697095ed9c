/*
 * Turns the records of a parameter section into objects and back. Reading takes the name from the
 * loader, then the offset word, which bounds the scope the value and description are read through.
 * Writing puts a zero offset word first, counts the bytes that follow and then goes back to fill
 * it in, so the stream must be seekable.
 */
#include "vqmtio/motion/c3d/VViconParameter.h"

#include <algorithm>
#include <cstring>

#include "vqmtio/motion/c3d/VIScope.h"
#include "vqmtio/motion/c3d/VOScope.h"
#include "vqmtio/motion/c3d/VViconArray.h"
#include "vqmtio/motion/c3d/VViconLoaderBase.h"

// mOwnership stays 0, so the destructor frees neither pointer; the caller must keep both alive as
// long as the record is used.
VViconParameter::VViconParameter(const char* name, signed char id, int locked, const char* description,
                                 VViconArray* array)
    : mLocked(locked), mId(id), mArray(array), mDescription(const_cast<char*>(description))
{
    std::memset(mName, 0, sizeof(mName));
    if (name != nullptr)
        std::memcpy(mName, name, std::min(std::strlen(name), static_cast<size_t>(kNameSize - 1)));
}

VViconParameter::VViconParameter(VViconLoaderBase& loader, signed char nameLength, signed char id) : mId(id)
{
    std::memset(mName, 0, sizeof(mName));
    mLocked = nameLength < 0 ? 1 : 0;
    const int length = nameLength < 0 ? -static_cast<int>(nameLength) : nameLength;
    // A name longer than the member is read whole (the record goes on after
    // it) and cut.
    char name[129] = {0};
    const int read = length == 128 ? 0 : loader.GetString(name, length);
    std::memcpy(mName, name, std::min(std::strlen(name), static_cast<size_t>(kNameSize - 1)));
    if (read < length && length != 128)
        return;
    unsigned short offset = 0;
    if (!loader.GetShort(offset))
        return;
    // The offset counts from its own word, so 10 leaves 8 bytes after it; an offset of 1 gives -1,
    // which the scope below gets as 0.
    int bytes = static_cast<int>(offset) - 2;
    if (offset == 0) {
        // The last record: it runs to the end of the section.
        mLast = true;
        const long left = loader.mParameterEnd - loader.ReadPosition();
        bytes = left > 0 ? static_cast<int>(left < 0x7FFFFFFF ? left : 0x7FFFFFFF) : 0;
    }
    VIScope scope{&loader, bytes > 0 ? bytes : 0};
    if (id > 0) {
        mArray = new VViconArray(scope);
        mOwnership |= 1;
    }
    unsigned char descriptionLength = 0;
    if (scope.GetByte(descriptionLength) && descriptionLength != 0) {
        // A parameter that memory runs out for gives back its array: its
        // destructor does not run.
        try {
            mDescription = new char[static_cast<size_t>(descriptionLength) + 1];
        } catch (...) {
            if (mOwnership & 1)
                delete mArray;
            throw;
        }
        mOwnership |= 2;
        int i = 0;
        for (; i < descriptionLength; ++i) {
            unsigned char c = 0;
            if (!scope.GetByte(c))
                break;
            mDescription[i] = static_cast<char>(c);
        }
        // Ends the text where reading stopped, so a description cut short is still a terminated
        // string.
        mDescription[i] = '\0';
    }
    // Passes over what the value and description left unread, so that the loader stands at the
    // next record; after the last one none follows.
    if (!mLast)
        scope.SkipRest();
}

VViconParameter::~VViconParameter()
{
    if (mOwnership & 1)
        delete mArray;
    if (mOwnership & 2)
        delete[] mDescription;
}

void VViconParameter::WriteStart(VViconLoaderBase& loader)
{
    const int length = static_cast<int>(std::strlen(mName));
    loader.PutChar(static_cast<signed char>(mLocked ? -length : length));
    loader.PutChar(mId);
    loader.PutString(mName, length);
    loader.PutShort(static_cast<short>(0));
}

// The count includes the offset word's own two bytes: a group with a 3-character description gives
// 2 + 1 + 3 = 6, and end - 6 is where that word stands.
void VViconParameter::WriteOffset(VViconLoaderBase& loader, int count)
{
    // The offset word is rewritten in place once the record's length is
    // known.
    const long end = loader.Tell();
    if (!loader.Seek(end - count, SEEK_SET)) {
        loader.mWriteFailed = true;
        return;
    }
    loader.PutShort(static_cast<short>(count));
    // Without the way back, the next record would overwrite this one.
    if (!loader.Seek(end, SEEK_SET))
        loader.mWriteFailed = true;
}

int VViconParameter::Write(VViconLoaderBase& loader)
{
    WriteStart(loader);
    const int descriptionLength = mDescription != nullptr ? static_cast<int>(std::strlen(mDescription)) : 0;
    // The length is stored in one byte, so a longer description is cut to 255 characters; a null
    // one gives 0.
    const unsigned char written = static_cast<unsigned char>(descriptionLength > 255 ? 255 : descriptionLength);
    VOScope scope{&loader, 2};
    if (IsParameter() && mArray != nullptr)
        mArray->Write(scope);
    scope.PutByte(written);
    for (int i = 0; i < written; ++i)
        scope.PutByte(static_cast<unsigned char>(mDescription[i]));
    WriteOffset(loader, scope.mCount);
    return 1;
}

VViconTag* VViconParameter::WriteTagged(VViconLoaderBase& loader, short value)
{
    WriteStart(loader);
    VOScope scope{&loader, 2};
    VViconTag* tag = VViconArray::WriteTag(scope, value);
    scope.PutByte(0);
    WriteOffset(loader, scope.mCount);
    return tag;
}
