#include "base/files/LazyLibrary.h"

LazyLibrary::LazyLibrary(const char* what, const char* file) : mWhat(what), mDefaultFile(file), mFile(file) {}

bool LazyLibrary::Load(const Binder& bind, std::string& reason)
{
    std::lock_guard<std::mutex> guard(mLock);
    if (mLoaded)
        return true;
    void* handle = dlopen(mFile.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        reason = Describe() + " could not be loaded: " + (why != nullptr ? why : "unknown error");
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
