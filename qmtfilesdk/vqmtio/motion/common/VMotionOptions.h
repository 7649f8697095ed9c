#pragma once

#include <cstdio>
#include <string>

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

// For a format that holds no start time: the warning that the motion of
// the options' "START" is written from 0 ("" when it starts at 0).
inline std::string StartNotHeld(const VQmtStreamOptions& options, const char* kind)
{
    const VTime start = GetTime(options, "START");
    if (start == VTime(0))
        return "";
    char text[200];
    std::snprintf(text, sizeof(text),
                  "%s files hold no start time: the motion, which starts at %g s, is written from 0 s.", kind,
                  start.GetSecondDouble());
    return text;
}

// Why a rate is no rate a take runs at (VTime::IsFrameRate), naming where
// it came from ("DataRate", "FRAME RATE").
inline std::string NotAFrameRate(double rate, const char* source)
{
    char text[200];
    std::snprintf(text, sizeof(text),
                  "the frame rate %g (%s) is no rate a take runs at: a rate is a number above 0 and at most %.0f "
                  "frames a second",
                  rate, source, VTime::kMaxFrameRate);
    return text;
}

inline void SetTime(VQmtStreamOptions& options, const char* name, VTime value)
{
    options.GetOption(name).Set(&value, eQmtTime);
}

} // namespace VMotionOptions
