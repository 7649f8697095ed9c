#pragma once

#include "base/files/LazyLibrary.h"

#include <string>

// A library opened on first use (LazyLibrary) with the table of the
// functions its users call, a struct of function pointers filled when the
// library is opened and kept as long as the process runs.
template <class Functions>
class LazyFunctions
{
public:
    // Takes the functions of a newly opened library into the table (with
    // LazyLibrary::Find) and starts the library when it must; false, with
    // the reason set, to give it up.
    using Binder = bool (*)(const LazyLibrary& library, void* handle, Functions& functions, std::string& reason);

    LazyFunctions(const char* what, const char* file, Binder bind) : mLibrary(what, file), mBind(bind) {}

    // The functions, opening the library on the first call; null, with the
    // reason, when it cannot be loaded or bound (then the next call tries
    // again).
    const Functions* Get(std::string& reason)
    {
        const auto bind = [this](void* handle, std::string& why) {
            Functions functions;
            if (!mBind(mLibrary, handle, functions, why))
                return false;
            mFunctions = functions;
            return true;
        };
        return mLibrary.Load(bind, reason) ? &mFunctions : nullptr;
    }

    // The file the next load opens (null: the default one); see LazyLibrary.
    void UseFile(const char* file) { mLibrary.UseFile(file); }

private:
    LazyLibrary mLibrary;
    Binder mBind;
    Functions mFunctions;
};
