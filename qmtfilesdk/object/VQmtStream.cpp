#include "object/VQmtStream.h"

VQmtStream::VQmtStream() {}

VQmtStream::~VQmtStream() {}

int VQmtStream::State()
{
    return 0;
}

bool VQmtStream::Open()
{
    return false;
}

bool VQmtStream::Close()
{
    return false;
}

bool VQmtStream::Flush()
{
    return false;
}

int VQmtStream::Write(const void*, int)
{
    return 0;
}

int VQmtStream::Read(void*, int) const
{
    return 0;
}
