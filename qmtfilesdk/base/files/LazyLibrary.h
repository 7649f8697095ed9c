#pragma once

#include <dlfcn.h>

#include <functional>
#include <mutex>
#include <string>

// A shared library that the programs do not link but open on first use,
// so that a run that never needs it does not load it (nor the libraries it
// brings) at start-up. It stays loaded once open.
//
// The reasons it gives name it as the user meets it: "the TIFF library
// libtiff.so.6 could not be loaded: <the system's reason>".
class LazyLibrary
{
public:
    // What the library is to the user ("the TIFF library") and the file
    // opened by default.
    LazyLibrary(const char* what, const char* file);

    // Takes the functions of a newly opened library (with Find) and starts
    // it when it must; false, with the reason set, to give it up.
    using Binder = std::function<bool(void* handle, std::string& reason)>;

    // Opens the library on the first call and hands it to `bind`; true once
    // it is open and bound, false with the reason otherwise (then the next
    // call tries again). One call at a time opens it.
    bool Load(const Binder& bind, std::string& reason);

    // The file the next load opens (null: the default one), for tests that
    // need a library that cannot load. The library already open stays
    // loaded, for code still using it; it is only no longer handed out.
    void UseFile(const char* file);

    // "the <what> <file>", for the binder's own reasons.
    std::string Describe() const;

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
    bool mLoaded = false;
};
