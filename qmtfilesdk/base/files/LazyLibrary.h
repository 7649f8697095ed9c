#pragma once

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <new>
#include <string>

// Opens the library file for LazyLibrary; null, with the reason "<described>
// could not be loaded: <the system's reason>", when it cannot ("out of
// memory (...)" when the address space ran short).
void* LazyLibraryOpen(const std::string& described, const char* file, std::string& reason);

// A shared library that the programs do not link but open on first use,
// so that a run that never needs it does not load it (nor the libraries it
// brings) at start-up, with the table of the functions its users call: a
// struct of function pointers filled when the library is opened. The
// library and its table stay as they are once open, for the whole process.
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
    // The libraries stay loaded: code may still run in them.
    ~LazyLibrary()
    {
        while (Load* load = mLoads) {
            mLoads = load->mPrevious;
            delete load;
        }
    }

    // The functions, opening the library on the first call; null, with the
    // reason, when it cannot be loaded or bound (then the next call tries
    // again). One call at a time opens it; once a table is handed out it is
    // read without the lock, and it never changes.
    const Functions* Get(std::string& reason)
    {
        if (const Functions* loaded = mHandedOut.load(std::memory_order_acquire))
            return loaded;
        std::lock_guard<std::mutex> guard(mLock);
        if (const Functions* loaded = mHandedOut.load(std::memory_order_relaxed))
            return loaded;
        void* handle = LazyLibraryOpen(Describe(), mFile.c_str(), reason);
        if (handle == nullptr)
            return nullptr;
        // A file opened before (the loader hands out its handle again) is
        // bound already: its table serves again.
        for (Load* load = mLoads; load != nullptr; load = load->mPrevious) {
            if (load->mHandle == handle) {
                dlclose(handle);
                mHandedOut.store(&load->mFunctions, std::memory_order_release);
                return &load->mFunctions;
            }
        }
        Load* load = new (std::nothrow) Load();
        if (load == nullptr) {
            dlclose(handle);
            reason = Describe() + " could not be loaded: out of memory";
            return nullptr;
        }
        if (!mBind(*this, handle, load->mFunctions, reason)) {
            delete load;
            dlclose(handle);
            return nullptr;
        }
        load->mHandle = handle;
        load->mPrevious = mLoads;
        mLoads = load;
        mHandedOut.store(&load->mFunctions, std::memory_order_release);
        return &load->mFunctions;
    }

    // The file the next load opens (null: the default one), for tests that
    // need a library that cannot load. The library already open stays
    // loaded and its table as it is, for code still using it; it is only no
    // longer handed out.
    void UseFile(const char* file)
    {
        std::lock_guard<std::mutex> guard(mLock);
        mFile = file != nullptr ? file : mDefaultFile;
        mHandedOut.store(nullptr, std::memory_order_release);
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
    // A library opened and bound, kept as long as the LazyLibrary (the
    // process, for the libraries of the programs): the code that was handed
    // its table may still be calling through it.
    struct Load
    {
        Functions mFunctions{};
        void* mHandle = nullptr;
        Load* mPrevious = nullptr;
    };

    const char* mWhat;
    const char* mDefaultFile;
    std::mutex mLock;
    std::string mFile;
    Binder mBind;
    // The table handed out (null: the next Get opens mFile), and every
    // library bound so far, the latest first.
    std::atomic<const Functions*> mHandedOut{nullptr};
    Load* mLoads = nullptr;
};
