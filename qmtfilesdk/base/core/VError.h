#pragma once

#include "base/core/VString.h"

// Error state embedded by library components: the id of the last error and its
// text, over a message table that the owning class supplies (an array of C
// strings indexed by the class's error ids). Components return success flags
// and set the last error on failure; callers poll it.
class VError
{
public:
    // Id 0, no table, empty text; takes ids only through SetLastError.
    VError();

    // No error (id -1) over the given table of pCount messages. The table is
    // owned by the caller (usually static) and must outlive the error object.
    VError(const char* const* pTable, int pCount);

    ~VError();

    int GetErrorCount() const;

    // The table's message for the id; "" for an id outside the table.
    const char* GetErrorString(int pId) const;

    // Sets the id and copies the table's message for it into the text. An id
    // outside the table is kept with an empty text.
    void SetLastErrorID(int pId);

    // Sets the id and the text (a null message reads as an empty text).
    void SetLastError(int pId, const char* pMessage);

    // Replaces the text, keeping the id.
    void SetLastErrorString(const char* pText);

    int GetLastErrorID() const;
    const char* GetLastErrorString() const;

    // Back to no error: id -1 and an empty text.
    void ClearLastError();

private:
    bool HasMessage(int pId) const;

    int mLastErrorID;
    int mErrorCount;
    VString mLastErrorString;
    const char* const* mErrorStringArray;
};
