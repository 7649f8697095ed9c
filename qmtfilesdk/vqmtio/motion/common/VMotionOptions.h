#pragma once

#include "base/time/VTime.h"
#include "object/datatypes/QmtTypes.h"
#include "object/properties/VQmtProperty.h"
#include "vqmtio/VQmtStreamOptions.h"

// Typed access to the named motion options, for the readers, writers and
// file classes of the motion formats.
namespace VMotionOptions {

inline bool GetBool(const VQmtStreamOptions& options, const char* name)
{
    return options.GetBoolOption(name, false);
}

inline void SetBool(VQmtStreamOptions& options, const char* name, bool value)
{
    options.GetOption(name).Set(&value, eQmtBool);
}

inline int GetInt(const VQmtStreamOptions& options, const char* name)
{
    int value = 0;
    options.GetOption(name).Get(&value, eQmtInteger);
    return value;
}

inline void SetInt(VQmtStreamOptions& options, const char* name, int value)
{
    options.GetOption(name).Set(&value, eQmtInteger);
}

inline double GetDouble(const VQmtStreamOptions& options, const char* name)
{
    double value = 0.0;
    options.GetOption(name).Get(&value, eQmtDouble);
    return value;
}

inline VTime GetTime(const VQmtStreamOptions& options, const char* name)
{
    VTime value;
    options.GetOption(name).Get(&value, eQmtTime);
    return value;
}

inline void SetTime(VQmtStreamOptions& options, const char* name, VTime value)
{
    options.GetOption(name).Set(&value, eQmtTime);
}

} // namespace VMotionOptions
