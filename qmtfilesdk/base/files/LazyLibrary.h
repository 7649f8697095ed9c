#pragma once

#include <dlfcn.h>

#include <mutex>
#include <string>

// Opens the library file for LazyLibrary; null, with the reason "<described>
// could not be loaded: <the system's reason>", when it cannot ("out of
// memory (...)" when the address space ran short).
void* LazyLibraryOpen(const std::string& described, const char* file, std::string& reason);

// A shared library that the programs do not link but open on first use,
// so that a run that never needs it does not load it (nor the libraries it
// brings) at start-up, with the table of the functions its users call: a
// struct of function pointers filled when the library is opened. The
// library stays loaded once open.
//
// The reasons it gives name it as the user meets it: "the TIFF library
// libtiff.so.6 could not be loaded: <the system's reason>".
template <class Functions>
class LazyLibrary
{
public:
    // Takes the functions of a newly opened library into the table (with
    // Find) and starts the library when it must; false, with the reason
    // set, to give it up.
    using Binder = bool (*)(const LazyLibrary& library, void* handle, Functions& functions, std::string& reason);

    // What the library is to the user ("the TIFF library"), the file opened
    // by default and the binder of its functions.
    LazyLibrary(const char* what, const char* file, Binder bind) : mWhat(what), mDefaultFile(file), mFile(file), mBind(bind)
    {
    }

    // The functions, opening the library on the first call; null, with the
    // reason, when it cannot be loaded or bound (then the next call tries
    // again). One call at a time opens it.
    const Functions* Get(std::string& reason)
    {
        std::lock_guard<std::mutex> guard(mLock);
        if (mLoaded)
            return &mFunctions;
        void* handle = LazyLibraryOpen(Describe(), mFile.c_str(), reason);
        if (handle == nullptr)
            return nullptr;
        Functions functions;
        if (!mBind(*this, handle, functions, reason)) {
            dlclose(handle);
            return nullptr;
        }
        mFunctions = functions;
        mLoaded = true;
        return &mFunctions;
    }

    // The file the next load opens (null: the default one), for tests that
    // need a library that cannot load. The library already open stays
    // loaded, for code still using it; it is only no longer handed out.
    void UseFile(const char* file)
    {
        std::lock_guard<std::mutex> guard(mLock);
        mFile = file != nullptr ? file : mDefaultFile;
        mLoaded = false;
    }

    // "the <what> <file>", for the binder's own reasons.
    std::string Describe() const { return std::string(mWhat) + " " + mFile; }

    // One function of the library being bound: false, with the reason "the
    // <what> <file> has no function <symbol>", when it lacks it.
    template <class Function>
    bool Find(void* handle, const char* symbol, Function& function, std::string& reason) const
    {
        function = reinterpret_cast<Function>(dlsym(handle, symbol));
        if (function == nullptr)
            reason = Describe() + " has no function " + symbol;
        return function != nullptr;
    }

    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

private:
    const char* mWhat;
    const char* mDefaultFile;
    std::mutex mLock;
    std::string mFile;
    Binder mBind;
    bool mLoaded = false;
    Functions mFunctions;
};
