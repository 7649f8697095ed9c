#include "ConvertOptions.h"

#include "base/core/VString.h"
#include "base/time/VTime.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtTypes.h"
#include "object/properties/VQmtProperty.h"
#include "vqmtio/VQmtCommonIOSettings.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/VQmtMotionIOSettings.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/VQmtStreamOptionsMotionReader.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

bool ConvertOptions::Add(const char* argument)
{
    const char* equals = std::strchr(argument, '=');
    if (equals == nullptr || equals == argument) {
        std::fprintf(stderr, "qmtconvert: --opt takes NAME=VALUE, not \"%s\"\n", argument);
        return false;
    }
    Choice choice;
    choice.mName.assign(argument, static_cast<size_t>(equals - argument));
    choice.mValue = equals + 1;
    // A name given twice has no one value: which one was meant is the
    // user's to say.
    for (const Choice& given : mChoices) {
        if (given.mName == choice.mName) {
            std::fprintf(stderr, "qmtconvert: --opt names %s twice (\"%s\" and \"%s\"): give each option once\n",
                         choice.mName.c_str(), given.mValue.c_str(), choice.mValue.c_str());
            return false;
        }
    }
    mChoices.push_back(choice);
    return true;
}

namespace {

// Options that a reader fills with what its file holds (the counts of a
// scene file's summary, its current take) and that no reader or writer
// takes as a choice: a value given for one would change nothing.
const char* const kReportOnly[] = {"MODEL COUNT",      "DEVICE COUNT", "CHARACTER COUNT",  "ACTOR COUNT",
                                   "CONSTRAINT_COUNT", "MEDIA COUNT",  "CURRENT TAKE NAME"};

bool ReportOnly(const std::string& name)
{
    for (const char* reported : kReportOnly) {
        if (name == reported)
            return true;
    }
    return false;
}

// The motion options whose values are bounded beyond their type: a rate a
// take runs at, and at least one frame (a motion of no frame is no motion).
bool WithinBounds(const std::string& name, double value, std::string& expected)
{
    if (name == "FRAME RATE" && !VTime::IsFrameRate(value)) {
        char text[120];
        std::snprintf(text, sizeof(text), "a frame rate above 0 and at most %.0f frames a second",
                      VTime::kMaxFrameRate);
        expected = text;
        return false;
    }
    if (name == "FRAME COUNT" && value < 1.0) {
        expected = "a number of frames, 1 or more";
        return false;
    }
    return true;
}

} // namespace

void ConvertOptions::MakeOptionTree(VQmtSdkManager& manager)
{
    if (mTree != nullptr)
        return;
    mTree = VQmtIOSettings::Create(&manager, "IOSRoot");
    if (mTree != nullptr)
        FillOptionTree(*mTree, manager.GetIOPluginRegistry(), nullptr);
}

bool ConvertOptions::TakesOptionTree(bool reader, const char* extension)
{
    return FindMotionFormat(reader, extension) != nullptr;
}

bool ConvertOptions::SetValue(VQmtStreamOptions& options, const std::string& name, const std::string& text,
                              std::string& expected)
{
    VQmtProperty option = options.GetOption(name.c_str());
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    switch (option.GetPropertyDataType().GetType()) {
    case eQmtBool:
    {
        expected = "true or false";
        static const char* const kTrue[] = {"true", "yes", "on", "1"};
        static const char* const kFalse[] = {"false", "no", "off", "0"};
        for (int i = 0; i < 4; ++i) {
            const bool value = strcasecmp(begin, kTrue[i]) == 0;
            if (value || strcasecmp(begin, kFalse[i]) == 0)
                return option.Set(&value, eQmtBool, false);
        }
        return false;
    }
    case eQmtInteger:
    {
        expected = "a whole number";
        const long value = std::strtol(begin, &end, 10);
        if (end == begin || *end != '\0' || errno != 0 || value < -2147483647L - 1 || value > 2147483647L)
            return false;
        if (!WithinBounds(name, static_cast<double>(value), expected))
            return false;
        const int whole = static_cast<int>(value);
        return option.Set(&whole, eQmtInteger, false);
    }
    case eQmtDouble:
    case eQmtTime:
    {
        const bool time = option.GetPropertyDataType().GetType() == eQmtTime;
        expected = time ? "a time in seconds" : "a number";
        const double value = std::strtod(begin, &end);
        // A time past a century has no frame a motion file could hold.
        if (end == begin || *end != '\0' || !std::isfinite(value) || (time && std::fabs(value) > 3.2e9))
            return false;
        if (!WithinBounds(name, value, expected))
            return false;
        if (!time)
            return option.Set(&value, eQmtDouble, false);
        VTime seconds;
        seconds.SetSecondDouble(value);
        return option.Set(&seconds, eQmtTime, false);
    }
    case eQmtString:
    {
        const VString value(begin);
        return option.Set(&value, eQmtString, false);
    }
    default:
        expected = "a value of a type the command line cannot give";
        return false;
    }
}

bool ConvertOptions::Apply(VQmtStreamOptions& options, const char* role, const char* extension)
{
    const bool reader = std::strcmp(role, "reader") == 0;
    if (mTree != nullptr && TakesOptionTree(reader, extension)) {
        // Where a dialog's default changes the file's values and the
        // library's own keeps them, the library's stays: the dialog's
        // integer C3D points keep about a millimetre where the writer's own
        // real ones keep every value, and the import's limits hold a
        // skeleton's values at its limits, where the reader keeps them as
        // the file gives them (--opt chooses either).
        static const char* const kKeepingValues[] = {"C3D REAL FORMAT", "LIMITS"};
        bool own[sizeof kKeepingValues / sizeof kKeepingValues[0]];
        for (size_t i = 0; i < sizeof kKeepingValues / sizeof kKeepingValues[0]; ++i)
            own[i] = options.GetBoolOption(kKeepingValues[i], false);
        options.CopyFromIOSettings(*mTree, extension);
        for (size_t i = 0; i < sizeof kKeepingValues / sizeof kKeepingValues[0]; ++i) {
            VQmtProperty kept = options.GetOption(kKeepingValues[i]);
            if (kept.IsValid())
                kept.Set(&own[i], eQmtBool, false);
        }
    }
    std::vector<std::string>& names = reader ? mReaderNames : mWriterNames;
    names = options.GetOptionNames();
    for (Choice& choice : mChoices) {
        if (!options.GetOption(choice.mName.c_str()).IsValid())
            continue;
        if (ReportOnly(choice.mName)) {
            std::fprintf(stderr,
                         "qmtconvert: the %s's option %s reports what the file holds and takes no value (\"%s\" "
                         "would change nothing)\n",
                         role, choice.mName.c_str(), choice.mValue.c_str());
            mRefused = true;
            return false;
        }
        std::string expected;
        if (!SetValue(options, choice.mName, choice.mValue, expected)) {
            std::fprintf(stderr, "qmtconvert: the %s's option %s takes %s, not \"%s\"\n", role, choice.mName.c_str(),
                         expected.c_str(), choice.mValue.c_str());
            mRefused = true;
            return false;
        }
        choice.mTaken = true;
        // A rate chosen is the rate the frames are spaced at, whatever time
        // mode the options had.
        if (choice.mName == "FRAME RATE") {
            double rate = 0.0;
            options.GetOption("FRAME RATE").Get(&rate, eQmtDouble);
            if (VQmtStreamOptionsMotionReader* motion = dynamic_cast<VQmtStreamOptionsMotionReader*>(&options))
                motion->SetTimeMode(VTime::eModeDefault, rate);
            else if (VQmtStreamOptionsMotionWriter* motion = dynamic_cast<VQmtStreamOptionsMotionWriter*>(&options))
                motion->SetTimeMode(VTime::eModeDefault, rate);
        }
    }
    return true;
}

namespace {

std::string Joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text.empty() ? std::string("none") : text;
}

} // namespace

bool ConvertOptions::AllTaken() const
{
    std::string unknown;
    for (const Choice& choice : mChoices) {
        if (!choice.mTaken)
            unknown += (unknown.empty() ? "" : ", ") + choice.mName;
    }
    if (unknown.empty())
        return true;
    std::fprintf(stderr,
                 "qmtconvert: no option %s for this reader or writer (--opt names one of their options; the "
                 "reader's: %s; the writer's: %s)\n",
                 unknown.c_str(), Joined(mReaderNames).c_str(), Joined(mWriterNames).c_str());
    mRefused = true;
    return false;
}
