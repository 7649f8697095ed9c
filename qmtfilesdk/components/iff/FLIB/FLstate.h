#pragma once

// Process-wide state of the chunk-file library, shared by its source files.
// Every entry point takes FLlock first; the lock is recursive because entry
// points call each other.

#include <cstdint>
#include <mutex>

#include "flib.h"

namespace flib {
std::recursive_mutex& Mutex();
using Lock = std::lock_guard<std::recursive_mutex>;

extern int flerrno;
extern uint32_t flflags;
extern int fldelay;
extern int floserror;

// Longest environment value and folder the library takes.
constexpr size_t kMaxFolder = 1024;

// The value of an environment variable, or null when it is unset or longer
// than kMaxFolder.
const char* GetEnv(const char* name);

// A new unlinked temporary file opened for reading and writing, or null.
FILE* OpenScratchFile(const char* prefix);
} // namespace flib

#define FL_LOCK flib::Lock flLock_(flib::Mutex())
