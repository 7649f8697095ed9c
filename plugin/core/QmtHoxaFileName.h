#pragma once

#include "api/HString.h"

// File names the plug-in's commands take from the host. The library reads a
// name as a C string, up to its first NUL byte: a name that holds one would
// open another file, so it is refused before anything is read or written.
class QmtHoxaFileName
{
public:
    // Whether the name holds a NUL byte.
    static bool HasNulByte(const HString& name);
    // The message a command shows for such a name.
    static HString NulByteError(const char* command);
};
