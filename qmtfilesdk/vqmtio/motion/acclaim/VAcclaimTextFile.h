#pragma once

#include "base/core/VString.h"
#include "vqmtio/motion/common/VTextFile.h"

// The text file under the Acclaim skeleton (ASF) and motion (AMC) files:
// their shared delimiters and comment character, and the reason of a
// failed read, kept with its line for the reader to report.
class VAcclaimTextFile : public VTextFile
{
public:
    // The values a file may give: lengths, angles and units beyond this are
    // no measurements, and would overflow once scaled or keyed.
    static constexpr double kMaxValue = 1.0e15;
    static bool IsValue(double value) { return value > -kMaxValue && value < kMaxValue; }
    // The longest name read (skeleton, bone, format value); longer ones are cut.
    static const int kMaxName = 50;

protected:
    VAcclaimTextFile(const char* type, bool messages);

    // Reports an error (format as Error's, ending in a line feed) and keeps
    // the first one, without its line feed, as the read's reason; false.
    bool Fail(const char* format, ...);
    // Whether the current line starts with a section keyword (":").
    bool AtSection() const { return !AtLineEnd() && *GetPosition() == ':'; }
    // Goes to the first line, which must be a section keyword (or, with
    // frameNumber, a frame's number): what says the file is of this kind.
    bool StartsAsAcclaim(bool frameNumber);
    // Skips lines up to the next section keyword: false at the end of the file.
    bool SkipToSection();
};
