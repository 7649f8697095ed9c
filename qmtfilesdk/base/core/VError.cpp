/*
 * Keeps the last error's id and text, looking texts up in a borrowed message table whose bounds
 * are checked on every lookup.
 */
#include "base/core/VError.h"

// With a count of 0 and no table, every id reads as an empty message.
VError::VError() : mLastErrorID(0), mErrorCount(0), mErrorStringArray(nullptr) {}

VError::VError(const char* const* pTable, int pCount) : mLastErrorID(-1), mErrorCount(pCount), mErrorStringArray(pTable)
{
}

VError::~VError() = default;

int VError::GetErrorCount() const
{
    return mErrorCount;
}

bool VError::HasMessage(int pId) const
{
    return mErrorStringArray != nullptr && pId >= 0 && pId < mErrorCount;
}

const char* VError::GetErrorString(int pId) const
{
    // A null entry inside the table also reads as empty text, so callers never get null from here.
    if (!HasMessage(pId) || mErrorStringArray[pId] == nullptr) {
        return "";
    }
    return mErrorStringArray[pId];
}

void VError::SetLastErrorID(int pId)
{
    mLastErrorID = pId;
    mLastErrorString = GetErrorString(pId);
}

void VError::SetLastError(int pId, const char* pMessage)
{
    mLastErrorID = pId;
    mLastErrorString = pMessage;
}

void VError::SetLastErrorString(const char* pText)
{
    mLastErrorString = pText;
}

int VError::GetLastErrorID() const
{
    return mLastErrorID;
}

const char* VError::GetLastErrorString() const
{
    return mLastErrorString;
}

void VError::ClearLastError()
{
    // Id 0 is a valid table index, hence -1 for no error.
    mLastErrorID = -1;
    mLastErrorString.Empty();
}
