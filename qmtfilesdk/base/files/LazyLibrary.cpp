#include "base/files/LazyLibrary.h"

#include "base/core/VAddressSpace.h"

namespace {

// Whether a failed load was for want of memory: the loader says only that
// it could not map the library ("failed to map segment"), as it says for a
// folder that allows no programs, and leaves errno as it was. A mapping of
// more than a library and its dependencies take that cannot be had either
// tells the two apart.
bool AddressSpaceIsShort()
{
    return !VAddressSpaceHasRoom(size_t(8) << 20);
}

} // namespace

LazyLibrary::LazyLibrary(const char* what, const char* file) : mWhat(what), mDefaultFile(file), mFile(file) {}

bool LazyLibrary::Load(const Binder& bind, std::string& reason)
{
    std::lock_guard<std::mutex> guard(mLock);
    if (mLoaded)
        return true;
    void* handle = dlopen(mFile.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        const std::string system = why != nullptr ? why : "unknown error";
        reason = Describe() + " could not be loaded: " +
                 (AddressSpaceIsShort() ? "out of memory (" + system + ")" : system);
        return false;
    }
    if (!bind(handle, reason)) {
        dlclose(handle);
        return false;
    }
    mLoaded = true;
    return true;
}

void LazyLibrary::UseFile(const char* file)
{
    std::lock_guard<std::mutex> guard(mLock);
    mFile = file != nullptr ? file : mDefaultFile;
    mLoaded = false;
}

std::string LazyLibrary::Describe() const
{
    return std::string(mWhat) + " " + mFile;
}
