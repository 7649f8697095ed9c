#pragma once

#include "vqmtio/fieldstream/VQmt.h"

// The three numbers of a named record of the current block into values;
// false (values untouched) when the record is missing.
inline bool ReadNamedDouble3(VQmt* stream, const char* name, double values[3])
{
    if (!stream->FieldReadBegin(name))
        return false;
    for (int i = 0; i < 3; ++i)
        values[i] = stream->FieldReadD();
    stream->FieldReadEnd();
    return true;
}
