/*
 * Builds the failure text for Guard, quoting an empty name when fileName is null.
 */
#include "vqmtio/VQmtOutOfMemory.h"

#include <string>

VString VQmtOutOfMemory::Reason(const char* verb, const char* fileName)
{
    const std::string text =
        std::string("could not ") + verb + " \"" + (fileName != nullptr ? fileName : "") + "\": out of memory";
    return VString(text.c_str());
}
