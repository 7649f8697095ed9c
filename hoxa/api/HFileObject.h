#pragma once

#include "api/HStatus.h"
#include "api/HString.h"

// A file the host hands to a translator.
class HFileObject
{
public:
    HFileObject() = default;

    // Refuses a name holding a NUL byte (kInvalidParameter; the object then
    // names no file).
    HStatus setRawFullName(const HString& fullName);
    HString rawFullName() const { return mFullName; }
    // The full path as given.
    HString fullName(HStatus* status = nullptr) const;
    HString resolvedFullName() const { return mFullName; }
    // The file's own name, without the folder.
    HString name(HStatus* status = nullptr) const;
    // The folder, ending with '/', empty when none was given.
    HString path(HStatus* status = nullptr) const;
    bool exists(HStatus* status = nullptr) const;

private:
    HString mFullName;
};
