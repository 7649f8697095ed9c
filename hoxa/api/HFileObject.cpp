#include "api/HFileObject.h"

#include <sys/stat.h>

HStatus HFileObject::setRawFullName(const HString& fullName)
{
    // The system would read a name only up to a NUL byte, and open another
    // file: such a name is refused, and the object names no file.
    if (fullName.str().find('\0') != std::string::npos) {
        mFullName = HString();
        return HStatus::kInvalidParameter;
    }
    mFullName = fullName;
    return HStatus::kSuccess;
}

HString HFileObject::fullName(HStatus* status) const
{
    hSetStatus(status, HStatus::kSuccess);
    return mFullName;
}

HString HFileObject::name(HStatus* status) const
{
    hSetStatus(status, HStatus::kSuccess);
    const std::string& s = mFullName.str();
    size_t slash = s.rfind('/');
    return HString(slash == std::string::npos ? s : s.substr(slash + 1));
}

HString HFileObject::path(HStatus* status) const
{
    hSetStatus(status, HStatus::kSuccess);
    const std::string& s = mFullName.str();
    size_t slash = s.rfind('/');
    return HString(slash == std::string::npos ? std::string() : s.substr(0, slash + 1));
}

bool HFileObject::exists(HStatus* status) const
{
    hSetStatus(status, HStatus::kSuccess);
    struct stat info;
    return !mFullName.str().empty() && stat(mFullName.asChar(), &info) == 0;
}
