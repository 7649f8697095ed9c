#include "core/QmtHoxaFileName.h"

#include <string>

bool QmtHoxaFileName::HasNulByte(const HString& name)
{
    return name.str().find('\0') != std::string::npos;
}

HString QmtHoxaFileName::NulByteError(const char* command)
{
    return HString(command) + ": the file name holds a NUL byte.";
}
