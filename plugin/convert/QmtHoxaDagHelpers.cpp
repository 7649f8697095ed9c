#include "convert/QmtHoxaDagHelpers.h"

#include "api/HString.h"

#include <string>

void DebugCheckStatus(const HStatus& status, const char* label)
{
    if (status)
        return;
    status.perror(status.errorString());
    if (label != nullptr)
    {
        std::string text = label;
        text += " \n \n";
        status.perror(text.c_str());
    }
}
