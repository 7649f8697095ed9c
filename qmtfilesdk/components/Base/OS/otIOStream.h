#pragma once

// An abstract byte stream; done receives the bytes moved when not null.

#include "otUtilError.h"

namespace otOS {
class IOStream
{
public:
    virtual ~IOStream() = default;
    virtual otUtil::Error read(void* buffer, unsigned long count, unsigned long* done) = 0;
    virtual otUtil::Error write(const void* buffer, unsigned long count, unsigned long* done) = 0;
};
} // namespace otOS
